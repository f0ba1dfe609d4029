#pragma once

#include "bulletin/action_queue.h"
#include "bulletin/bulletin_source.h"
#include "platform/desktop/host_probe.h"
#include "platform/places/program_places.h"

#include "ui/panel.h"
#include <QString>
#include <functional>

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

    // Brings the panel to the front, then loads the FAQ: the probe and the
    // page answer in later turns. An opening while the FAQ still loads
    // loads it again once that load is done.
    void openPanel() override;

    // The text last put into the FAQ box, with its CR LF line ends.
    const QString& faqText() const { return m_faqText; }

signals:
    // A load asked for by an opening has ended, from the server or the file.
    void faqLoaded();

private:
    void createControls();
    void loadFaq(std::function<void()> finished);
    void showFromServer(const bulletin::PageRead& page);
    void loadFromFile();
    void showFaq(const QString& text);

    HostProbe& m_probe;
    const BulletinSource& m_source;
    const places::ProgramPlaces m_places;
    QString m_faqText;
    bulletin::ActionQueue m_loads;
    QPlainTextEdit* m_faqBox = nullptr;
};
