#include "bulletin/text_news_view.h"

#include "bulletin/page_fetch.h"
#include "platform/desktop/processes.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace bulletin {
namespace {

// Qt's rich text asks for each picture while it lays the document out; a web
// picture is fetched aside and the document laid out again when it comes.
class NewsTextBrowser : public QTextBrowser {
public:
    explicit NewsTextBrowser(QWidget* parent)
        : QTextBrowser(parent) {}

    void showHtml(const QString& html) {
        ++m_generation;
        m_pending.clear();
        setHtml(html);
    }

protected:
    // An empty value, never a null one: for a null one the document reads a
    // local file of that name itself.
    QVariant loadResource(int type, const QUrl& name) override {
        const QVariant nothing = QByteArray();
        if (type != QTextDocument::ImageResource || !Processes::isWebAddress(name.toString()))
            return nothing; // nothing read from disk or anywhere else
        if (!m_pending.contains(name)) {
            m_pending.insert(name);
            fetchBytes(name.toString(), this,
                       [this, name, generation = m_generation](const QByteArray& bytes) {
                           pictureArrived(name, generation, bytes);
                       });
        }
        return nothing;
    }

private:
    void pictureArrived(const QUrl& name, int generation, const QByteArray& bytes) {
        QImage picture;
        if (generation != m_generation || !picture.loadFromData(bytes))
            return;
        document()->addResource(QTextDocument::ImageResource, name, picture);
        document()->markContentsDirty(0, document()->characterCount());
    }

    QSet<QUrl> m_pending;
    int m_generation = 0;
};

class TextNewsView : public webviews::NewsView {
public:
    TextNewsView(Processes& processes, QWidget* parent, std::function<void()> firstLoaded)
        : m_browser(new NewsTextBrowser(parent))
        , m_firstLoaded(std::move(firstLoaded)) {
        m_browser->setOpenLinks(false);
        m_browser->setFrameShape(QFrame::NoFrame);
        // The default browser takes web addresses only (ViewIE).
        QObject::connect(m_browser, &QTextBrowser::anchorClicked, m_browser,
                         [&processes](const QUrl& link) { processes.ViewIE(link.toString()); });
    }
    ~TextNewsView() override { delete m_browser.data(); }

    QWidget* widget() const override { return m_browser; }

    void showDocument(const QString& html) override {
        m_browser->showHtml(html);
        tellFirstLoaded();
    }

    void showBlank() override {
        m_browser->showHtml({});
        tellFirstLoaded();
    }

private:
    void tellFirstLoaded() {
        // Told after the call, as the engine's view tells it.
        if (m_firstLoaded)
            QTimer::singleShot(0, m_browser, std::exchange(m_firstLoaded, nullptr));
    }

    QPointer<NewsTextBrowser> m_browser;
    std::function<void()> m_firstLoaded;
};

} // namespace

void TextViews::createNewsView(Processes& processes, QWidget* parent,
                               std::function<void()> firstLoaded, std::function<void()>,
                               std::function<void(std::unique_ptr<webviews::NewsView>)> made) {
    made(std::make_unique<TextNewsView>(processes, parent, std::move(firstLoaded)));
}

void TextViews::createBrowserView(Dialogs&, const QString&, webviews::DownloadProgress, QWidget*,
                                  std::function<void(std::unique_ptr<webviews::BrowserView>)>) {}

} // namespace bulletin
