#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace zelk {

// Every message box of the program goes through this port, so tests can answer them.
struct MessageRequest {
    enum class Buttons { Ok, YesNo };
    QString text;
    QString caption = QStringLiteral("zelk");
    Buttons buttons = Buttons::Ok;
    bool questionIcon = false;
};

// The answers a message box returns: OK 1, Yes 6, No 7.
enum MessageAnswer { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual MessageAnswer show(QWidget* owner, const MessageRequest& request) = 0;
};

// The port in use; a QMessageBox one unless a test has put its own in place.
MessagePort& messagePort();
// Takes the port over; pass nullptr to go back to the real message boxes.
void setMessagePort(std::unique_ptr<MessagePort> port);

// Shorthands for the two kinds of box the program shows.
void showFailure(QWidget* owner, const QString& text);
bool confirm(QWidget* owner, const QString& text, const QString& caption = QStringLiteral("zelk"),
             bool questionIcon = false);

} // namespace zelk
