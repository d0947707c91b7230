#pragma once
// The candidate's input held back while a window waits on work it cannot cut short (a transfer,
// a long plan): the window goes on being drawn, but no click or key runs a handler inside the wait.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vb {

// While one is alive, what the window system queues stays queued for afterwards, and what is
// handed straight to a window meanwhile is dropped. Only a modal dialog opened while it is alive
// (a window's close from the window system may ask its question) takes its answer: the wait
// cannot end before the dialog does, and the toolkit keeps every other window's input from it.
class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* e) override;

private:
    const QPointer<QWidget> modal_;
};

} // namespace vb
