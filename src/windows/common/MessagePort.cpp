/*
 * Every message box goes through one replaceable port held in a function-local static. The default
 * port builds a modal QMessageBox, and showFailure and confirm fill a MessageRequest and hand it
 * to whichever port is current. setMessagePort swaps the port in, and a null port brings the
 * dialog one back.
 */
#include "windows/common/MessagePort.h"

#include <QMessageBox>

namespace zelk {

namespace {

class DialogMessagePort final : public MessagePort {
public:
    MessageAnswer show(QWidget* owner, const MessageRequest& request) override {
        QMessageBox box(owner);
        box.setWindowTitle(request.caption);
        box.setText(request.text);
        box.setIcon(request.questionIcon ? QMessageBox::Question : QMessageBox::NoIcon);
        // Yes is the default and No the escape button, so Enter agrees and Esc declines.
        if (request.buttons == MessageRequest::Buttons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        const int pressed = box.exec();
        // An OK box answers AnswerOk whatever exec returned, closed by its title bar too.
        if (request.buttons == MessageRequest::Buttons::Ok)
            return AnswerOk;
        // In a YesNo box anything but Yes, a close included, counts as No.
        return pressed == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
};

std::unique_ptr<MessagePort>& currentPort() {
    static std::unique_ptr<MessagePort> port = std::make_unique<DialogMessagePort>();
    return port;
}

} // namespace

MessagePort& messagePort() {
    return *currentPort();
}

void setMessagePort(std::unique_ptr<MessagePort> port) {
    currentPort() = port ? std::move(port) : std::make_unique<DialogMessagePort>();
}

void showFailure(QWidget* owner, const QString& text) {
    MessageRequest request;
    request.text = text;
    messagePort().show(owner, request);
}

bool confirm(QWidget* owner, const QString& text, const QString& caption, bool questionIcon) {
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = MessageRequest::Buttons::YesNo;
    request.questionIcon = questionIcon;
    return messagePort().show(owner, request) == AnswerYes;
}

} // namespace zelk
