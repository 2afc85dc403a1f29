// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/messagebox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWidget>

namespace styles {

namespace {

constexpr QChar kReplacement(0xFFFD);
constexpr QChar kLeftToRightMark(0x200E);
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

bool isDirectionControl(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// Characters that can move the neutral text around them in a left-to-right sentence.
bool turnsText(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN ||
           isDirectionControl(direction);
}

// The end of the first `limit` characters, moved back to the start of the character (grapheme)
// it would split; a single character longer than the limit is cut at a code point.
qsizetype cutAt(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.size();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(limit);
    const qsizetype boundary = graphemes.isAtBoundary() ? limit : graphemes.toPreviousBoundary();
    if (boundary > 0)
        return boundary;
    return text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

} // namespace

QString quoteInput(const QString& input)
{
    const qsizetype end = cutAt(input, kQuoteLength);
    QString quoted;
    quoted.reserve(end + 3);
    bool isolate = false;
    for (qsizetype i = 0; i < end; ++i) {
        const char32_t code =
            input[i].isHighSurrogate() && i + 1 < end && input[i + 1].isLowSurrogate()
                ? QChar::surrogateToUcs4(input[i], input[i + 1])
                : input[i].unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        const QChar::Category category = QChar::category(code);
        const QChar::Direction direction = QChar::direction(code);
        isolate = isolate || turnsText(direction);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || isDirectionControl(direction) ||
            category == QChar::Other_Surrogate)
            quoted += kReplacement;
        else
            quoted += input.mid(i, units);
        i += units - 1;
    }
    if (end < input.size())
        quoted += QChar(0x2026);
    // Qt takes a label's direction from its first strong character, isolates or not; the mark
    // keeps the sentence left to right where the isolate alone would not.
    if (isolate)
        return QString(kLeftToRightMark) + kFirstStrongIsolate + quoted + kPopDirectionalIsolate;
    return quoted;
}

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButton button,
                                            QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(icon, title, QString(), button, parent);
    box->setTextFormat(Qt::PlainText);
    // The box wraps its text at blanks. Quoted input is short already; this keeps a word of
    // unusually wide characters, which no wrap can break, within the screen too.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() / 2 : 640;
    const QFontMetrics metrics(box->font());
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) > widest)
            word = metrics.elidedText(word, Qt::ElideMiddle, widest);
    }
    box->setText(words.join(u' '));
    return box;
}

void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButton button, QWidget* parent)
{
    makeMessageBox(icon, title, text, button, parent)->exec();
}

} // namespace styles
