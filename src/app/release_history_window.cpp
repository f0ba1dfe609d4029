/*
 * Builds the release-history text and the dialog that shows it. A fixed table of releases, newest
 * first, holds each release's items and any sub-items. releaseHistoryText walks that table and
 * draws it as a text tree with box-drawing branch marks. The dialog is modal and fixed-size, and
 * is centred on its screen. It holds one read-only box that fills it and gets that text when it is
 * built. The text builder is static, so it can be called without a window.
 */
#include "app/release_history_window.h"

#include "ui/keyboard_lock.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// One entry under a release heading; its subItems are drawn one level deeper, each behind a "│"
// column mark.
struct Item {
    QString text;
    QStringList subItems;
};

// A heading line followed by its items, in the order they are listed.
struct Release {
    QString heading;
    QList<Item> items;
};

// The table is built afresh on each call, newest release first; most items carry no sub-items.
QList<Release> releases() {
    return {
        {u"V2.3.0.1 测试 试行 推广"_s, {{u"PAK文件拆封包代码调整(兼容Win8系统)"_s, {}}}},
        {u"V2.3.0.0 测试 试行 推广"_s,
         {{u"局部界面调整"_s, {}},
          {u"增加本地档备份管理"_s, {}},
          {u"增加常见问题解答"_s, {}},
          {u"增加MOD制作"_s, {}},
          {u"其他细节调整"_s, {}},
          {u"其他代码优化"_s, {}}}},
        {u"V2.2.0.0 测试 试行 推广"_s,
         {{u"增加最新资讯"_s, {}},
          {u"增加PAK文件拆封包"_s, {}},
          {u"增加关于和感谢"_s, {}},
          {u"其他细节调整"_s, {}},
          {u"其他代码优化"_s, {}}}},
        {u"V2.1.0.1 测试 试行 内部"_s, {{u"增加可选使用内置浏览器"_s, {}}}},
        {u"V2.1.0.0 测试 试行 推广"_s,
         {{u"重置(修正)版本号"_s, {}},
          {u"增加MOD管理(启用、停用、删除MOD)"_s, {}},
          {u"增加打开安装目录"_s, {}}}},
        {u"V2.0.0.0 测试 试行 推广"_s,
         {{u"整体框架调整"_s, {}}, {u"删除测试服务器"_s, {}}, {u"增加MOD版本选择列表"_s, {}}}},
        {u"V1.2.0.2 测试 试行 内部"_s, {{u"优化部分代码"_s, {}}}},
        {u"V1.2.0.1 测试 试行 推广"_s,
         {{u"增加公告栏"_s, {}}, {u"增加降低游戏优先级设置"_s, {}}, {u"修改部分说明"_s, {}}}},
        {u"V1.2.0.0 测试 试行 推广"_s,
         {{u"优化程序代码"_s, {}},
          {u"调整启动游戏和保存设置"_s, {}},
          {u"集成中文输入工具"_s, {}},
          {u"修改部分说明"_s, {}},
          {u"预留未来版本功能按钮"_s, {}}}},
        {u"V1.1.0.0 测试 试行 推广"_s,
         {{u"增加设置界面"_s, {u"增加服务器选择功能"_s, u"增加游戏路径选择功能"_s}},
          {u"增加MOD多版本下载（仅限测试服务器）"_s, {}},
          {u"增加一键下载安装功能（仅限测试服务器）"_s, {}},
          {u"增加下载进度显示功能（仅限测试服务器）"_s, {}},
          {u"增加更新记录界面"_s, {}},
          {u"增加游戏启动功能"_s, {}},
          {u"增加贴吧链接"_s, {}}}},
        {u"V1.0.0.0 初版 测试 试行"_s, {{u"提供MOD下载服务（外链网盘）"_s, {}}}},
    };
}

// "├" before every entry of a list but the last, which gets "└".
QString branch(qsizetype index, qsizetype count) {
    // For a list of 3, indices 0 and 1 get "├" and index 2 gets "└"; a list of one gets "└" alone.
    return index + 1 < count ? u"├"_s : u"└"_s;
}

} // namespace

QString ReleaseHistoryWindow::releaseHistoryText() {
    QStringList lines;
    const QList<Release> all = releases();
    for (const Release& release : all) {
        // A blank line goes between releases but never before the first, so the text starts with
        // the newest heading.
        if (!lines.isEmpty())
            lines << QString();
        lines << release.heading;
        for (qsizetype i = 0; i < release.items.size(); ++i) {
            const Item& item = release.items[i];
            // An item line is its branch mark plus its text, with no space between them.
            lines << branch(i, release.items.size()) + item.text;
            for (qsizetype j = 0; j < item.subItems.size(); ++j)
                lines << u"│"_s + branch(j, item.subItems.size()) + item.subItems[j];
        }
    }
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

ReleaseHistoryWindow::ReleaseHistoryWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(u"Form3"_s);
    setWindowTitle(u"更新记录"_s);
    setModal(true);
    // The size is given in twips and fixed, so the dialog cannot be resized.
    setFixedSize(twips::toPixels(5295), twips::toPixels(3135));
    createControls();
    // Centring uses size(), so it must come after setFixedSize; it aligns on the available area of
    // the dialog's own screen.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

void ReleaseHistoryWindow::createControls() {
    m_historyBox = new QPlainTextEdit(this);
    m_historyBox->setObjectName(u"Text1"_s);
    // The box sits at the origin with the dialog's full twip size, so it covers the whole client
    // area.
    twips::place(m_historyBox, 0, 0, 5295, 3135);
    m_historyBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_historyBox->setReadOnly(true);
    KeyboardLock::install(m_historyBox);
    // The text is set last, after the box is made read-only.
    m_historyBox->setPlainText(releaseHistoryText());
}
