// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The small widgets that stand in for the design's spin buttons, date pickers, glyph buttons,
// toggle image, result labels and image list. The toggle image and the result labels bring
// their own accessible interfaces: a button for the one, result sentences for the others.

#include <QBasicTimer>
#include <QDateEdit>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QShortcut;
class QToolButton;

namespace widgets {

// A push button with a glyph left of its caption; the glyph has its own disabled look.
// Image1Click tells the Go buttons from other senders by this class. Its access key (Alt+G)
// clicks at once, and the pressed look shows for a moment beside the result.
class BitBtn : public QPushButton
{
    Q_OBJECT
public:
    BitBtn(const QIcon& glyph, const QString& text, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_pressedLook;
};

// Vertical spin buttons joined to an edit. A step starts from the integer the edit holds,
// clamped into [minimum, maximum] (or from the last position when the text is no integer),
// moves one and never wraps. The Up and Down keys in the edit step too.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent);

    int position() const { return m_position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum;
    int m_maximum;
    int m_position;
};

// A fixed list of same-sized images, handed out by index.
class ImageList : public QObject
{
    Q_OBJECT
public:
    ImageList(QList<QIcon> icons, QSize imageSize, QObject* parent);

    QIcon GetIcon(int index) const { return m_icons.value(index); }
    qsizetype count() const { return m_icons.size(); }
    QSize imageSize() const { return m_imageSize; }

private:
    QList<QIcon> m_icons;
    QSize m_imageSize;
};

// A clickable picture drawn at its top-left corner in its natural size, neither stretched
// nor centred. It takes no focus; a shortcut clicks it from anywhere in its window. Screen
// readers see a button that expands what it opens.
class ImageBox : public QWidget
{
    Q_OBJECT
public:
    ImageBox(QSize imageSize, QWidget* parent);

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

    void setShortcut(const QKeySequence& key);
    QKeySequence shortcut() const;

    // Whether what the image opens is open.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QIcon m_icon;
    QSize m_imageSize;
    QShortcut* m_shortcut = nullptr;
    bool m_pressed = false;
    bool m_expanded = false;
};

// A label that shows a result. Screen readers hear the sentence its owner builds from the
// result's values (setSpokenText), not the caption with its layout; until there is one, the
// label's subject ("Season: not calculated").
class ResultLabel : public QLabel
{
    Q_OBJECT
public:
    ResultLabel(QString subject, QWidget* parent);

    // A second line that finishes this label's sentence: it is hidden from screen readers on
    // its own, the first line's sentence saying both.
    void setContinuation(ResultLabel* next);
    bool isContinuation() const { return !m_continued.isNull(); }

    // What a screen reader hears; empty for "not calculated".
    void setSpokenText(const QString& text);
    QString spokenText() const;

private:
    QString m_subject;
    QString m_spoken;
    QPointer<ResultLabel> m_continuation;
    QPointer<ResultLabel> m_continued; // the label this one finishes
};

// The caption of a value whose own accessible name says the caption too: screen readers skip
// it, so that each caption is heard once.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    CaptionLabel(const QString& text, QWidget* parent);
};

// Sets a label's text; the label keeps its top-left corner and sizes itself to the text.
void setCaption(QLabel* label, const QString& text);

} // namespace widgets
