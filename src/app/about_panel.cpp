/*
 * Builds the fixed About page. Text lines share one left edge in twips. A source-code link and a
 * double-clickable picture pass community addresses to the shared Processes' ViewIE. A selectable
 * line shows the settings file path. Every control is made once in the constructor; openPanel only
 * brings the panel to the front.
 */
#include "app/about_panel.h"

#include "config/community_links.h"
#include "platform/desktop/processes.h"
#include "ui/labels.h"
#include "ui/link_label.h"
#include "ui/picture_box.h"
#include "ui/twips.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// Left edge in twips shared by the text lines, the source title and the settings line.
constexpr int kTextLeft = 360;
} // namespace

AboutPanel::AboutPanel(Processes& processes, const QString& settingsFile, QWidget* parent)
    : ui::Panel(u"Frame18"_s, parent)
    , m_processes(processes)
    , m_settingsFile(settingsFile) {
    createControls();
}

void AboutPanel::openPanel() {
    // Raising is enough: the content never changes after construction.
    raise();
}

// The label is parented to the panel, which owns it, so no pointer is kept.
void AboutPanel::addLine(const QString& text, int top) {
    auto* line = new QLabel(text, this);
    twips::move(line, kTextLeft, top);
    line->adjustSize();
}

void AboutPanel::createControls() {
    addLine(u"Quillmere 是一款星界边境（Starbound）的辅助工具，由一名星界边境玩家制作。"_s, 480);
    addLine(u"自 2014年3月15日 至今以来，功能正在不断完善强大！"_s, 960);
    addLine(
        u"本程序为完全开源，欢迎学习参考，以及在将来进行二次开发完善，让更多的游民得到更好更方便的游戏体验！"_s,
        1440);

    auto* sourceTitle = new QLabel(u"源码下载："_s, this);
    twips::move(sourceTitle, kTextLeft, 1920);
    sourceTitle->adjustSize();
    auto* sourceLink = new LinkLabel(community::kSourceCodeBoard, this);
    sourceLink->setObjectName(u"Label56"_s);
    // Positioned in pixels, one past the title's right edge, so the title must already be sized by
    // adjustSize above.
    sourceLink->move(sourceTitle->geometry().right() + 1, sourceTitle->y());
    sourceLink->adjustSize();
    connect(sourceLink, &LinkLabel::clicked, this,
            [this] { m_processes.ViewIE(community::kSourceCodeBoard); });

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The rule sits at 2520, between the source line (1920) and the thanks (2880).
    twips::place(rule, 0, 2520, 10575, 30);

    addLine(u"感谢综合交流QQ群的各位群友和星界边境贴吧的各位吧友一直以来的支持！"_s, 2880);
    addLine(u"感谢 Ferrowick、Mossbright、Tallowen 等玩家提出的宝贵建议！"_s, 3360);
    addLine(u"感谢 Quenby、Larkspire、Odelmoor 等玩家的问题反馈和测试！"_s, 3840);

    auto* invitation =
        new QLabel(u"如发现程序有任何问题，或者有什么好的建议，欢迎到综合交流QQ群反馈！"_s, this);
    ui::setTextColour(invitation, Qt::red);
    twips::move(invitation, kTextLeft, 4320);
    invitation->adjustSize();

    // Beside the program or in the user's folder (an installed program): the
    // player who looks for option.ini reads here which one is in use.
    auto* settingsLine = new QLabel(u"设置文件："_s + m_settingsFile, this);
    settingsLine->setObjectName(u"Label102"_s);
    // The box spans 360+7200 = 7560 twips, so a long path wraps before reaching the picture at
    // 7680.
    settingsLine->setWordWrap(true);
    settingsLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    twips::place(settingsLine, kTextLeft, 4800, 7200, 600);

    addLine(u"—— Harrowdeen　敬上"_s, 6120);

    auto* picture = new PictureBox(pngPicture(u":/pictures/about.png"_s), this);
    picture->setObjectName(u"Image2"_s);
    twips::place(picture, 7680, 2880, 2415, 3015);
    connect(picture, &PictureBox::doubleClicked, this,
            [this] { m_processes.ViewIE(community::kCommunityWiki); });
}
