/*
 * Turns the state of the recording into the sentences the report shows about it. RecordNotice()
 * gathers at most two lines: AsideNotice() words the one about a record or log put aside, and
 * ProblemReason() gives the cause inside the one about a record that cannot be opened or written.
 * The texts are Chinese source strings looked up in the "RecordNotice" context, so a translation
 * must keep their %1 and %2.
 */
#include "RecordNotice.h"

#include <QCoreApplication>
#include <QStringList>

namespace pondwise {

QString ProblemReason(RecordProblem problem) {
    switch (problem) {
    case RecordProblem::ReadOnly:
        return QCoreApplication::translate("RecordNotice", "练习记录文件是只读的");
    case RecordProblem::DiskFull:
        return QCoreApplication::translate("RecordNotice",
                                           "磁盘已满，腾出一些空间后，游戏会接着记下");
    case RecordProblem::Damaged:
        return QCoreApplication::translate("RecordNotice", "练习记录已损坏，也无法移到一旁");
    case RecordProblem::NewerVersion:
        return QCoreApplication::translate("RecordNotice", "练习记录是较新版本的 Pondwise 写的");
    case RecordProblem::Link:
        return QCoreApplication::translate("RecordNotice",
                                           "练习记录是一个符号链接，游戏不会跟随它");
    case RecordProblem::NotAFile:
        return QCoreApplication::translate("RecordNotice", "练习记录的位置上不是一个文件");
    // RecordNotice() asks for a reason whenever opening failed, even with no problem noted, so
    // None needs a sentence too and shares the general one.
    case RecordProblem::None:
    case RecordProblem::Other:
        break;
    }
    return QCoreApplication::translate("RecordNotice", "无法写入练习记录");
}

namespace {

QString AsideNotice(const RecordingState& recording) {
    // Reads movedAside without a test: the caller must have checked that it holds a path.
    const QString where = QString::fromStdString(recording.movedAside->string());
    switch (recording.asideReason) {
    case AsideReason::ForeignLog:
        return QCoreApplication::translate(
                   "RecordNotice", "练习记录旁有一个不属于它的日志文件，已连同记录的副本另存为 %1。"
                                   "练习记录本身完好，游戏照常记下。")
            .arg(where);
    case AsideReason::NotOurs:
        return QCoreApplication::translate(
                   "RecordNotice",
                   "练习记录的位置上是别的程序的文件，已另存为 %1，并重新开始记录。")
            .arg(where);
    case AsideReason::Damaged:
        break;
    }
    return QCoreApplication::translate("RecordNotice",
                                       "原来的练习记录已损坏，已另存为 %1，并重新开始记录。")
        .arg(where);
}

} // namespace

// The technical detail goes to the error output only: it is SQLite's English.
QString RecordNotice(const RecordingState& recording, bool opened) {
    QStringList lines;
    const QString where = QString::fromStdString(recording.file.string());
    if (recording.movedAside) {
        lines << AsideNotice(recording);
    }
    if (!opened) {
        // The reason is %1 and the path %2, though the path comes first in the sentence. Both go
        // in with one arg() call, so a path that itself contains "%1" is not filled in again.
        lines << QCoreApplication::translate(
                     "RecordNotice", "无法打开练习记录 %2，这次的游戏不会被记下。\n原因：%1。")
                     .arg(ProblemReason(recording.problem), where);
    } else if (recording.problem != RecordProblem::None) {
        lines << QCoreApplication::translate("RecordNotice", "这次的游戏没有被记进 %2：%1。")
                     .arg(ProblemReason(recording.problem), where);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace pondwise
