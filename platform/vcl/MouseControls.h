#pragma once
// Controls of the main window's kind that answer the mouse as the design's labels and
// shapes did: each reports enter, leave, move, click and double click to handlers the
// window names after it (connectHandlers wires them by name).
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include <functional>

// A label that reports mouse enter, leave, move, click and double click. Given a painter,
// it draws its picture for whatever size it has, so that screen fitting enlarges the
// pictures as crisply as their boxes. A caption may be laid out in lines of balanced width.
class TMouseLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMouseLabel(QWidget* parent = nullptr);
    std::function<void()> onEnter, onLeave, onMove, onClick, onDblClick;

    // Draws the picture now and again whenever the label is resized; an empty painter
    // clears the picture.
    void setPicture(std::function<QPixmap(QSize)> painter);
    // A caption too wide for one line wraps into as few lines as the greedy wrap would
    // need, of about equal width, instead of filling the first line and leaving a
    // character or two alone on the last.
    void setBalancedWrap(bool on);
    // The lines the caption is drawn in.
    QStringList captionLines() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QPixmap(QSize)> picture_;
    bool balanced_ = false;
};

// A frame with curved corners: an edge in the pen's colour around a fill in the brush's
// (a shadow has a fill and no edge).
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);
    QColor pen;  // none: no edge
    QColor brush{Qt::transparent};
    std::function<void()> onMove, onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
