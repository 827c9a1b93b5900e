/*
 * Lays out the login page and keeps its parts in step with two things: what is typed and whether a
 * question is out. Both meet in enableParts(), which runs after each change of either. The form
 * does not log in by itself; it calls the function it was given, and the owner reads the fields
 * through the accessors. The labels and the button have no text until retranslate() is called.
 */
#include "ClassLoginForm.h"

#include "PlainLabels.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pondwise {

ClassLoginForm::ClassLoginForm(std::function<void()> logIn)
    : heading_(Heading()), loginNameLabel_(PlainLabel()), passwordLabel_(PlainLabel()),
      loginName_(new QLineEdit), password_(new QLineEdit), login_(new QPushButton) {
    loginName_->setMaxLength(63);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(1000);
    loginName_->setMinimumWidth(260);
    auto* form = new QFormLayout;
    form->addRow(loginNameLabel_, loginName_);
    form->addRow(passwordLabel_, password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login_);
    login_->setDefault(true);

    auto* box = new QVBoxLayout;
    box->addWidget(heading_);
    box->addSpacing(8);
    box->addLayout(form);
    box->addLayout(buttons);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(box);
    centred->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(centred);
    // With stretch 1 above and 2 below, the box sits higher than the middle: of 300 spare pixels
    // about 100 go above it and 200 below.
    layout->addStretch(2);

    connect(login_, &QPushButton::clicked, this, logIn);
    // Return calls logIn even while the button is disabled for want of a name, so the function
    // given must check filled() itself.
    connect(password_, &QLineEdit::returnPressed, this, logIn);
    connect(loginName_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
    connect(loginName_, &QLineEdit::textChanged, this, [this] { enableParts(); });
    connect(password_, &QLineEdit::textChanged, this, [this] { enableParts(); });
    // Run once by hand, since no textChanged has come yet: the button starts disabled.
    enableParts();
}

bool ClassLoginForm::filled() const {
    // Only the name is trimmed. A name of two spaces counts as empty, a password of two spaces as
    // filled in.
    return !loginName_->text().trimmed().isEmpty() && !password_->text().isEmpty();
}

void ClassLoginForm::setBusy(bool busy) {
    busy_ = busy;
    enableParts();
}

void ClassLoginForm::enableParts() {
    login_->setEnabled(!busy_ && filled());
    loginName_->setEnabled(!busy_);
    password_->setEnabled(!busy_);
}

void ClassLoginForm::retranslate() {
    heading_->setText(QCoreApplication::translate("ClassWindow", "用老师的登录打开班级"));
    loginNameLabel_->setText(QCoreApplication::translate("ClassWindow", "登录名："));
    passwordLabel_->setText(QCoreApplication::translate("ClassWindow", "密码："));
    login_->setText(QCoreApplication::translate("ClassWindow", "登录"));
}

} // namespace pondwise
