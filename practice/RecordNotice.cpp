#include "RecordNotice.h"

#include <QCoreApplication>
#include <QStringList>

namespace pondwise {

QString ProblemReason(RecordProblem problem) {
    switch (problem) {
    case RecordProblem::ReadOnly:
        return QCoreApplication::translate("RecordNotice", "练习记录文件是只读的");
    case RecordProblem::DiskFull:
        return QCoreApplication::translate("RecordNotice", "磁盘已满");
    case RecordProblem::Damaged:
        return QCoreApplication::translate("RecordNotice", "练习记录已损坏，也无法移到一旁");
    case RecordProblem::NewerVersion:
        return QCoreApplication::translate("RecordNotice", "练习记录是较新版本的 Pondwise 写的");
    case RecordProblem::Link:
        return QCoreApplication::translate("RecordNotice",
                                           "练习记录是一个符号链接，游戏不会跟随它");
    case RecordProblem::NotAFile:
        return QCoreApplication::translate("RecordNotice", "练习记录的位置上不是一个文件");
    case RecordProblem::None:
    case RecordProblem::Other:
        break;
    }
    return QCoreApplication::translate("RecordNotice", "无法写入练习记录");
}

QString RecordNotice(const RecordingState& recording, bool opened) {
    QStringList lines;
    if (recording.movedAside) {
        lines << QCoreApplication::translate("RecordNotice",
                                             "原来的练习记录已损坏，已另存为 %1，并重新开始记录。")
                     .arg(QString::fromStdString(recording.movedAside->string()));
    }
    const QString detail = QString::fromStdString(recording.detail);
    if (!opened) {
        lines << QCoreApplication::translate(
                     "RecordNotice", "无法打开练习记录，这次的游戏不会被记下。\n原因：%1。\n%2")
                     .arg(ProblemReason(recording.problem), detail);
    } else if (recording.problem != RecordProblem::None) {
        lines << QCoreApplication::translate("RecordNotice", "这次的游戏没有被记下：%1。\n%2")
                     .arg(ProblemReason(recording.problem), detail);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace pondwise
