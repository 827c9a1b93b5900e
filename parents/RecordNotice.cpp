/*
 * Turns the state of the practice record into translated lines for a notice. RecordNotice puts the
 * class server's lines first, then what became of a file moved aside, then why games are not being
 * written, and gives an empty text when there is nothing to tell. The helpers return sentences or
 * parts of sentences that are fitted into one another, so their punctuation and placeholders must
 * match the texts around them.
 */
#include "RecordNotice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

namespace pondwise {

// Returns a clause without a closing full stop, because RecordNotice sets it inside a sentence
// that has its own. `file` is used for OddSideFile alone. None and Other share the general text
// after the switch, which is also what a record that did not open shows when no problem was noted.
QString ProblemReason(RecordProblem problem, const QString& file) {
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
    case RecordProblem::OddSideFile:
        return QCoreApplication::translate(
                   "RecordNotice", "练习记录旁的 %1 是一个符号链接或不是普通文件，游戏不会跟随它，"
                                   "只显示记录里已有的局")
            .arg(file);
    case RecordProblem::NotAFile:
        return QCoreApplication::translate("RecordNotice", "练习记录的位置上不是一个文件");
    case RecordProblem::None:
    case RecordProblem::Other:
        break;
    }
    return QCoreApplication::translate("RecordNotice", "无法写入练习记录");
}

QString ClassroomMissingNotice() {
    return QCoreApplication::translate(
        "RecordNotice",
        "这台电脑设置了班级服务器，但 Pondwise 的班级部分没有装好："
        "这次的游戏记在这台电脑上，不发送到班级服务器。请管理员重新安装 Pondwise。");
}

namespace {

// The day a backup was made, as a parent reads it ("1 月 3 日").
QString BackupDay(std::int64_t madeAtMs) {
    // The time is converted to this machine's local time before the day is taken. The date pattern
    // is itself translated, so each language can order day and month its own way.
    return QDateTime::fromMSecsSinceEpoch(madeAtMs).date().toString(
        QCoreApplication::translate("RecordNotice", "M 月 d 日"));
}

// What was made of a record moved aside, when something could be recovered.
QString RecoveredNotice(const RecordingState& recording, const QString& where) {
    const Recovery& recovered = recording.recovery;
    const QString start =
        recording.asideReason == AsideReason::NotOurs
            ? QCoreApplication::translate("RecordNotice", "练习记录的位置上是别的程序的文件")
            : QCoreApplication::translate("RecordNotice", "练习记录损坏了");
    QString what;
    // With a backup but no rows read, there is no total to compare with, so only the number of
    // games found is given, with a warning about games played after the backup. The other two
    // texts give the known total first and the recovered number second: gamesKnown 40 and games 37
    // read as 37 out of 40.
    if (recovered.source == Recovery::BackupAndRows && recovered.rowsRead == 0) {
        what = QCoreApplication::translate(
                   "RecordNotice", "已从 %1的备份找回 %2 局；备份之后若还玩过，那些局读不出来了")
                   .arg(BackupDay(recovered.backupMadeAtMs))
                   .arg(recovered.games);
    } else if (recovered.source == Recovery::BackupAndRows) {
        what = QCoreApplication::translate("RecordNotice",
                                           "已从 %1的备份和能读出的记录中找回 %2 局中的 %3 局")
                   .arg(BackupDay(recovered.backupMadeAtMs))
                   .arg(recovered.gamesKnown)
                   .arg(recovered.games);
    } else {
        what = QCoreApplication::translate("RecordNotice", "已从能读出的记录中找回 %1 局中的 %2 局")
                   .arg(recovered.gamesKnown)
                   .arg(recovered.games);
    }
    // One arg() call with all three texts fills the places in a single pass, so a "%2" that
    // happens to be in the path is left alone. Chained calls would replace it.
    return QCoreApplication::translate("RecordNotice", "%1：%2。原来的文件原样保存为 %3。")
        .arg(start, what, where);
}

// `movedAside` must hold a path, which RecordNotice checks before calling. Anything recovered
// takes precedence over the reason for the move; the switch is reached only when nothing was.
QString AsideNotice(const RecordingState& recording) {
    const QString where = QString::fromStdString(recording.movedAside->string());
    if (recording.recovery.source != Recovery::Nothing) {
        return RecoveredNotice(recording, where);
    }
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

// How the class's server stands, from this machine: whether the report holds every game, and
// how many of this machine's games have not reached the server.
QStringList SharedNotice(const SharedRecordState& shared) {
    // The chain gives at most one line on how the server stands, the first condition that holds,
    // while the two counts below are added independently. An untrusted server with 3 games waiting
    // therefore gives two lines.
    QStringList lines;
    if (shared.tablesUnknown) {
        lines << QCoreApplication::translate(
            "RecordNotice", "班级服务器上的数据表是这个版本的 Pondwise 不认识的版本。"
                            "这里玩的局先留在这台电脑上，请管理员更新 Pondwise 或数据表。");
    } else if (shared.untrusted) {
        lines << QCoreApplication::translate(
            "RecordNotice", "班级服务器的证书不是学校的证书机构签发的，这台电脑不把局发给它。"
                            "这里玩的局先留在这台电脑上，请管理员查看。");
    } else if (shared.noSuchClass) {
        lines << QCoreApplication::translate("RecordNotice",
                                             "班级服务器上没有这台电脑设置里写的班级。"
                                             "这里玩的局先留在这台电脑上，请管理员查看。");
    } else if (shared.refused) {
        lines << QCoreApplication::translate(
            "RecordNotice",
            "班级服务器不让这台电脑登录或写入。这里玩的局先留在这台电脑上，请管理员查看。");
    } else if (shared.tried && !shared.answering) {
        // Before the first try nothing is said, as no answer is then no sign of trouble.
        lines << QCoreApplication::translate("RecordNotice",
                                             "暂时连不上班级服务器：报告里只有这台电脑知道的局。");
    }
    if (shared.waiting > 0) {
        // Passing the count to translate() fills %n and lets a translation choose its plural form.
        lines << QCoreApplication::translate(
            "RecordNotice", "%n 局还在这台电脑上，等着发送到班级服务器。", nullptr, shared.waiting);
    }
    if (shared.refusedGames > 0) {
        lines << QCoreApplication::translate(
            "RecordNotice", "%n 局被班级服务器拒收了，留在这台电脑上，不再发送。请管理员查看。",
            nullptr, shared.refusedGames);
    }
    return lines;
}

} // namespace

// The technical detail goes to the error output only: it is SQLite's English.
QString RecordNotice(const RecordingState& recording, bool opened) {
    QStringList lines;
    if (recording.shared) {
        lines << SharedNotice(*recording.shared);
        // Until the children are known no game can be recorded, so the notice ends here and says
        // nothing of the local file, even if that has a problem too.
        if (!recording.shared->childrenKnown) {
            lines << QCoreApplication::translate(
                "RecordNotice", "这台电脑还不知道班里有哪些孩子：连上班级服务器之后才能记下游戏。");
            return lines.join(QLatin1Char('\n')).trimmed();
        }
    }
    const QString where = QString::fromStdString(recording.file.string());
    // Only the file's name is shown, since the sentence already places it beside the record.
    const QString sideFile = QString::fromStdString(recording.problemFile.filename().string());
    if (recording.movedAside) {
        lines << AsideNotice(recording);
    }
    // A record that did not open gets this text whatever its problem, while an open one is
    // mentioned only when a problem is noted. With DiskFull, for instance, the first says that the
    // record cannot be opened and the second that this session's games were not written to it. In
    // both, %1 is the reason and %2 the path, although the path comes first in the sentence.
    if (!opened) {
        lines << QCoreApplication::translate(
                     "RecordNotice", "无法打开练习记录 %2，这次的游戏不会被记下。\n原因：%1。")
                     .arg(ProblemReason(recording.problem, sideFile), where);
    } else if (recording.problem != RecordProblem::None) {
        lines << QCoreApplication::translate("RecordNotice", "这次的游戏没有被记进 %2：%1。")
                     .arg(ProblemReason(recording.problem, sideFile), where);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace pondwise
