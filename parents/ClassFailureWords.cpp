/*
 * Maps a failure to a sentence through one switch: None gives an empty string, Other leaves the
 * switch for the general sentence at the end, and each remaining case returns a text of its own.
 */
#include "ClassFailureWords.h"

#include <QCoreApplication>

namespace pondwise {

// Translated as the class window's texts, where the translators have always found them.
QString ClassFailureInWords(ClassFailure failure) {
    // There is no default on purpose of the switch's use: a compiler that warns about unhandled
    // enumerators can then point out a new failure without words here.
    switch (failure) {
    case ClassFailure::None:
        // The empty text matters to ClassWindow::showNotice, which hides the notice when it gets
        // one.
        return {};
    case ClassFailure::Unreachable:
        return QCoreApplication::translate(
            "ClassWindow", "连不上班级的服务器，或者连接断了。请检查网络，然后重新登录。");
    case ClassFailure::Untrusted:
        return QCoreApplication::translate(
            "ClassWindow",
            "服务器的证书不是学校的证书机构签发的，所以没有登录。请联系学校的管理员。");
    case ClassFailure::LoginRefused:
        return QCoreApplication::translate("ClassWindow",
                                           "登录名或密码不对，或者这个登录不能打开这个班级。");
    case ClassFailure::NoSuchClass:
        return QCoreApplication::translate(
            "ClassWindow", "服务器上没有这台电脑设置里写的班级。请联系学校的管理员。");
    case ClassFailure::UnknownSchema:
        return QCoreApplication::translate(
            "ClassWindow", "服务器上的班级数据是本程序不认识的版本。请联系学校的管理员。");
    case ClassFailure::NotAllowed:
        return QCoreApplication::translate(
            "ClassWindow", "这个登录只能查看班级。添加、改名和删除孩子需要老师的登录。");
    case ClassFailure::NoSuchChild:
        return QCoreApplication::translate("ClassWindow", "这个孩子已经不在服务器上了。");
    case ClassFailure::EmptyName:
        return QCoreApplication::translate("ClassWindow",
                                           "请输入名字。空格、换行和其他看不见的字符不算。");
    case ClassFailure::Other:
        break;
    }
    // Reached by Other, and by a value that has no case above.
    return QCoreApplication::translate("ClassWindow", "服务器没能完成这件事。");
}

} // namespace pondwise
