#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

// Whether a label draws its text as the plain characters it holds: its format
// is plain (not judged anew for each text), and its picture is that of a
// plain-text label with the same text, font, colours and size. The empty text
// when it does; otherwise what is wrong. Text that Qt renders as markup (a
// "<br />" that breaks the line, a "<b>" that turns bold and vanishes) draws
// another picture.
inline QString differenceFromPlainText(const QLabel* label) {
    if (label->textFormat() != Qt::PlainText)
        return QStringLiteral("text format %1, not plain").arg(int(label->textFormat()));

    QLabel reference;
    reference.setTextFormat(Qt::PlainText);
    reference.setFont(label->font());
    reference.setPalette(label->palette());
    reference.setAlignment(label->alignment());
    reference.setIndent(label->indent());
    reference.setMargin(label->margin());
    reference.setWordWrap(label->wordWrap());
    reference.setText(label->text());
    reference.resize(label->size());

    // The label's own painting, without the background it lies on.
    const auto picture = [](const QLabel& shown) {
        QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const_cast<QLabel&>(shown).render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QImage drawn = picture(*label);
    const auto inked = [&drawn] {
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    if (!label->text().isEmpty() && !inked())
        return QStringLiteral("draws nothing of \"%1\"").arg(label->text());
    if (drawn != picture(reference))
        return QStringLiteral("draws other than the plain text \"%1\"").arg(label->text());
    return QString();
}
