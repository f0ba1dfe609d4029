#pragma once

#include "bulletin/bulletin_source.h"
#include "platform/desktop/host_probe.h"
#include "platform/places/program_places.h"

#include "ui/panel.h"
#include <QString>

class QPlainTextEdit;

// The FAQ panel: the bulletin page's FAQ as plain text, loaded anew each time
// the panel is opened. Every online load refreshes "FAQ.txt" beside the
// program, which is shown instead when the server does not answer the probe
// or the page cannot be read.
class FaqPanel : public ui::Panel {
    Q_OBJECT
public:
    FaqPanel(HostProbe& probe, const BulletinSource& source, const places::ProgramPlaces& places,
             QWidget* parent = nullptr);

    // Brings the panel to the front, then loads the FAQ.
    void openPanel() override;

    // The text last put into the FAQ box, with its CR LF line ends.
    const QString& faqText() const { return m_faqText; }

private:
    void createControls();
    void loadFaq();
    void loadFromServer();
    void loadFromFile();
    void showFaq(const QString& text);

    HostProbe& m_probe;
    const BulletinSource& m_source;
    const places::ProgramPlaces m_places;
    QString m_faqText;
    QPlainTextEdit* m_faqBox = nullptr;
};
