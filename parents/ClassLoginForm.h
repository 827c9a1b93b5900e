#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pondwise {

// The class window's first page: the teacher's login name and password, centred, and the
// button that logs in. Return in the name goes on to the password; Return in the password logs
// in, as the button does, once both are filled in.
class ClassLoginForm : public QWidget {
  public:
    explicit ClassLoginForm(std::function<void()> logIn);

    // Whether there is a name and a password to log in with.
    [[nodiscard]] bool filled() const;
    // While a question is out to the server, the form waits with it.
    void setBusy(bool busy);
    void retranslate();

    [[nodiscard]] QLineEdit* loginName() const { return loginName_; }
    [[nodiscard]] QLineEdit* password() const { return password_; }
    [[nodiscard]] QPushButton* loginButton() const { return login_; }

  private:
    void enableParts();

    bool busy_ = false;
    QLabel* heading_;
    QLabel* loginNameLabel_;
    QLabel* passwordLabel_;
    QLineEdit* loginName_;
    QLineEdit* password_;
    QPushButton* login_;
};

} // namespace pondwise
