<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ChildrenMenu</name>
    <message>
        <source>小朋友</source>
        <translation>Little one</translation>
    </message>
    <message>
        <source>名字：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>孩子</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>添加孩子…</source>
        <translation>Add a child…</translation>
    </message>
    <message>
        <source>改名…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Delete…</translation>
    </message>
    <message>
        <source>多练薄弱题</source>
        <translation>Practise weak facts</translation>
    </message>
    <message>
        <source>添加孩子</source>
        <translation>Add a child</translation>
    </message>
    <message>
        <source>改名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除“%1”和他/她的全部练习记录？这不能撤销。</source>
        <translation>Delete “%1” and all of their practice? This cannot be undone.</translation>
    </message>
    <message>
        <source>请输入名字。空格、换行和其他看不见的字符不算。</source>
        <translation>Please type a name. Spaces, line breaks and other invisible characters do not count.</translation>
    </message>
</context>
<context>
    <name>ClassOverview</name>
    <message>
        <source>孩子</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>题组</source>
        <translation>Problem set</translation>
    </message>
    <message>
        <source>已掌握</source>
        <translation>Known</translation>
    </message>
    <message>
        <source>该复习</source>
        <translation>Due for review</translation>
    </message>
    <message>
        <source>薄弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>还没见过</source>
        <translation>Not yet seen</translation>
    </message>
    <message>
        <source>上次玩</source>
        <translation>Last played</translation>
    </message>
</context>
<context>
    <name>ClassWindow</name>
    <message>
        <source>连不上班级的服务器，或者连接断了。请检查网络，然后重新登录。</source>
        <translation>The class's server cannot be reached, or the connection was lost. Check the network, then log in again.</translation>
    </message>
    <message>
        <source>登录名或密码不对，或者这个登录不能打开这个班级。</source>
        <translation>The login name or the password is wrong, or this login cannot open this class.</translation>
    </message>
    <message>
        <source>服务器上的班级数据是本程序不认识的版本。请联系学校的管理员。</source>
        <translation>The class's data on the server is of a version this program does not know. Please ask the school's administrator.</translation>
    </message>
    <message>
        <source>这个登录只能查看班级。添加、改名和删除孩子需要老师的登录。</source>
        <translation>This login can only look at the class. Adding, renaming and removing children needs a teacher's login.</translation>
    </message>
    <message>
        <source>这个孩子已经不在服务器上了。</source>
        <translation>This child is no longer on the server.</translation>
    </message>
    <message>
        <source>请输入名字。空格、换行和其他看不见的字符不算。</source>
        <translation>Please type a name. Spaces, line breaks and other invisible characters do not count.</translation>
    </message>
    <message>
        <source>服务器没能完成这件事。</source>
        <translation>The server could not do this.</translation>
    </message>
    <message>
        <source>名字：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>删除孩子</source>
        <translation>Remove child</translation>
    </message>
    <message>
        <source>班级</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>用老师的登录打开班级</source>
        <translation>Open the class with a teacher's login</translation>
    </message>
    <message>
        <source>登录名：</source>
        <translation>Login name:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>题组：</source>
        <translation>Problem set:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>孩子们</source>
        <translation>Children</translation>
    </message>
    <message>
        <source>孩子</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>已掌握</source>
        <translation>Known</translation>
    </message>
    <message>
        <source>该复习</source>
        <translation>Due</translation>
    </message>
    <message>
        <source>薄弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>还没见过</source>
        <translation>Not yet seen</translation>
    </message>
    <message>
        <source>上次玩</source>
        <translation>Last played</translation>
    </message>
    <message>
        <source>添加孩子…</source>
        <translation>Add child…</translation>
    </message>
    <message>
        <source>改名…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Remove…</translation>
    </message>
    <message>
        <source>全班最需要练的题</source>
        <translation>What the class most needs to practise</translation>
    </message>
    <message>
        <source>每格是这道题薄弱或该复习的孩子占全班的比例；颜色越深，需要练的孩子越多。</source>
        <translation>Each cell is the share of the class for whom the fact is weak or due for review; the darker, the more children need it.</translation>
    </message>
    <message>
        <source>点一道题，看有几个孩子需要练它。</source>
        <translation>Click a fact to see how many children need it.</translation>
    </message>
    <message>
        <source>登录为 %1</source>
        <translation>Logged in as %1</translation>
    </message>
    <message>
        <source>需要老师的登录</source>
        <translation>Needs a teacher's login</translation>
    </message>
    <message>
        <source>正在登录……</source>
        <translation>Logging in…</translation>
    </message>
    <message>
        <source>还没玩过</source>
        <translation>Not played yet</translation>
    </message>
    <message>
        <source>%1 个孩子，这一组 %2 道题</source>
        <translation>%1 children, %2 facts in this set</translation>
    </message>
    <message>
        <source>%1：%2 / %3 个孩子薄弱或该复习</source>
        <translation>%1: weak or due for %2 of %3 children</translation>
    </message>
    <message>
        <source>添加孩子</source>
        <translation>Add child</translation>
    </message>
    <message>
        <source>改名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除“%1”？他/她在服务器上的全部练习记录（每一局和每一题）也会一起删除，这不能撤销。</source>
        <translation>Remove “%1”? All of their practice record on the server (every game and every landing) goes too. This cannot be undone.</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>班级.csv</source>
        <translation>class.csv</translation>
    </message>
    <message>
        <source>正在读取全班每一组的记录……</source>
        <translation>Reading every set of the class…</translation>
    </message>
    <message>
        <source>服务器的证书不是学校的证书机构签发的，所以没有登录。请联系学校的管理员。</source>
        <translation>The server's certificate is not from the school's certificate authority, so you were not logged in. Please contact the school's administrator.</translation>
    </message>
    <message>
        <source>服务器上没有这台电脑设置里写的班级。请联系学校的管理员。</source>
        <translation>The server has no class of the name this computer's settings give. Please contact the school's administrator.</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>中文</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>LeaderboardWindow</name>
    <message>
        <source>排行榜</source>
        <translation>Best scores</translation>
    </message>
    <message>
        <source>恭喜恭喜!您上榜了。您的大名:</source>
        <translation>Well done! Type your name:</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>无法保存排行榜</source>
        <translation>Cannot save the scores</translation>
    </message>
</context>
<context>
    <name>Levels</name>
    <message>
        <source>低</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Fast</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>级别设置</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>玩法</source>
        <translation>How to play</translation>
    </message>
    <message>
        <source>家长</source>
        <translation>Parents</translation>
    </message>
    <message>
        <source>练习报告…</source>
        <translation>Practice report…</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>班级…</source>
        <translation>Class…</translation>
    </message>
    <message>
        <source>游戏</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>PausedCover</name>
    <message>
        <source>暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>按 P 键或点一下，接着玩</source>
        <translation>Press P or tap to play on</translation>
    </message>
</context>
<context>
    <name>PracticeReport</name>
    <message>
        <source>局</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>题组</source>
        <translation>Problem set</translation>
    </message>
    <message>
        <source>级别</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>题目</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>答案</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>找到妈妈</source>
        <translation>found its mother</translation>
    </message>
    <message>
        <source>错过妈妈</source>
        <translation>missed its mother</translation>
    </message>
    <message>
        <source>还没有妈妈</source>
        <translation>no mother yet</translation>
    </message>
    <message>
        <source>孩子</source>
        <translation>Child</translation>
    </message>
</context>
<context>
    <name>ProblemSets</name>
    <message>
        <source>演示</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>10以内加法</source>
        <translation>Adding within 10</translation>
    </message>
    <message>
        <source>10以内减法</source>
        <translation>Taking away within 10</translation>
    </message>
    <message>
        <source>20以内加法</source>
        <translation>Adding within 20</translation>
    </message>
    <message>
        <source>20以内减法</source>
        <translation>Taking away within 20</translation>
    </message>
</context>
<context>
    <name>RecordNotice</name>
    <message>
        <source>这台电脑设置了班级服务器，但 Pondwise 的班级部分没有装好：这次的游戏记在这台电脑上，不发送到班级服务器。请管理员重新安装 Pondwise。</source>
        <translation>This computer is set up for a class&apos;s server, but the classroom part of Pondwise is not installed properly: this run&apos;s games are kept on this computer and not sent to the class&apos;s server. Ask the administrator to reinstall Pondwise.</translation>
    </message>
    <message>
        <source>班级</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>练习记录文件是只读的</source>
        <translation>the practice record file is read-only</translation>
    </message>
    <message>
        <source>磁盘已满，腾出一些空间后，游戏会接着记下</source>
        <translation>the disk is full; once some space is freed, the game keeps its games again</translation>
    </message>
    <message>
        <source>练习记录已损坏，也无法移到一旁</source>
        <translation>the practice record is damaged and cannot be moved aside</translation>
    </message>
    <message>
        <source>练习记录是较新版本的 Pondwise 写的</source>
        <translation>the practice record was written by a newer version of Pondwise</translation>
    </message>
    <message>
        <source>练习记录是一个符号链接，游戏不会跟随它</source>
        <translation>the practice record is a symbolic link, which the game does not follow</translation>
    </message>
    <message>
        <source>练习记录的位置上不是一个文件</source>
        <translation>something other than a file is where the practice record belongs</translation>
    </message>
    <message>
        <source>无法写入练习记录</source>
        <translation>the practice record cannot be written</translation>
    </message>
    <message>
        <source>练习记录旁有一个不属于它的日志文件，已连同记录的副本另存为 %1。练习记录本身完好，游戏照常记下。</source>
        <translation>A log file beside the practice record did not belong to it. It has been kept as %1, with a copy of the record. The record itself is whole, and games are kept as usual.</translation>
    </message>
    <message>
        <source>练习记录的位置上是别的程序的文件，已另存为 %1，并重新开始记录。</source>
        <translation>Where the practice record belongs there was another program&apos;s file. It has been kept as %1, and a new record has begun.</translation>
    </message>
    <message>
        <source>原来的练习记录已损坏，已另存为 %1，并重新开始记录。</source>
        <translation>The old practice record was damaged. It has been kept as %1, and a new record has begun.</translation>
    </message>
    <message>
        <source>无法打开练习记录 %2，这次的游戏不会被记下。
原因：%1。</source>
        <translation>The practice record %2 cannot be opened, so these games are not being kept.
Why: %1.</translation>
    </message>
    <message>
        <source>这次的游戏没有被记进 %2：%1。</source>
        <translation>These games are not being kept in %2: %1.</translation>
    </message>
    <message>
        <source>班级服务器上的数据表是这个版本的 Pondwise 不认识的版本。这里玩的局先留在这台电脑上，请管理员更新 Pondwise 或数据表。</source>
        <translation>The class&apos;s server keeps its tables in a version this Pondwise does not know. Games played here stay on this computer for now; please ask the administrator to update Pondwise or the tables.</translation>
    </message>
    <message>
        <source>班级服务器不让这台电脑登录或写入。这里玩的局先留在这台电脑上，请管理员查看。</source>
        <translation>The class&apos;s server does not let this computer log in or write. Games played here stay on this computer for now; please ask the administrator to look into it.</translation>
    </message>
    <message>
        <source>暂时连不上班级服务器：报告里只有这台电脑知道的局。</source>
        <translation>The class&apos;s server cannot be reached just now: the report shows only the games this computer knows.</translation>
    </message>
    <message numerus="yes">
        <source>%n 局还在这台电脑上，等着发送到班级服务器。</source>
        <translation>
            <numerusform>%n game is still on this computer, waiting to be sent to the class&apos;s server.</numerusform>
            <numerusform>%n games are still on this computer, waiting to be sent to the class&apos;s server.</numerusform>
        </translation>
    </message>
    <message>
        <source>这台电脑还不知道班里有哪些孩子：连上班级服务器之后才能记下游戏。</source>
        <translation>This computer does not know the class&apos;s children yet: games are kept once it has reached the class&apos;s server.</translation>
    </message>
    <message>
        <source>班级服务器的证书不是学校的证书机构签发的，这台电脑不把局发给它。这里玩的局先留在这台电脑上，请管理员查看。</source>
        <translation>The class server's certificate is not from the school's certificate authority, so this computer sends it no games. Games played here stay on this computer; please ask the administrator to look into it.</translation>
    </message>
    <message>
        <source>班级服务器上没有这台电脑设置里写的班级。这里玩的局先留在这台电脑上，请管理员查看。</source>
        <translation>The class server has no class of the name this computer's settings give. Games played here stay on this computer; please ask the administrator to look into it.</translation>
    </message>
    <message numerus="yes">
        <source>%n 局被班级服务器拒收了，留在这台电脑上，不再发送。请管理员查看。</source>
        <translation>
            <numerusform>%n game was refused by the class server: it stays on this computer and is not sent again. Please ask the administrator to look into it.</numerusform>
            <numerusform>%n games were refused by the class server: they stay on this computer and are not sent again. Please ask the administrator to look into it.</numerusform>
        </translation>
    </message>
    <message>
        <source>练习记录旁的 %1 是一个符号链接或不是普通文件，游戏不会跟随它，只显示记录里已有的局</source>
        <translation>%1 beside the practice record is a symbolic link or not a regular file; the game does not follow it and only shows the games already in the record</translation>
    </message>
    <message>
        <source>M 月 d 日</source>
        <translation>d MMMM</translation>
    </message>
    <message>
        <source>练习记录的位置上是别的程序的文件</source>
        <translation>Another program's file stood in the practice record's place</translation>
    </message>
    <message>
        <source>练习记录损坏了</source>
        <translation>The practice record was damaged</translation>
    </message>
    <message>
        <source>已从 %1的备份和能读出的记录中找回 %2 局中的 %3 局</source>
        <translation>%3 of %2 games were recovered from the backup of %1 and what could still be read</translation>
    </message>
    <message>
        <source>已从能读出的记录中找回 %1 局中的 %2 局</source>
        <translation>%2 of %1 games were recovered from what could still be read</translation>
    </message>
    <message>
        <source>%1：%2。原来的文件原样保存为 %3。</source>
        <translation>%1: %2. The file as it was found is kept as %3.</translation>
    </message>
    <message>
        <source>已从 %1的备份找回 %2 局；备份之后若还玩过，那些局读不出来了</source>
        <translation>%2 games were recovered from the backup of %1; any games played after it could not be read</translation>
    </message>
</context>
<context>
    <name>ReportWindow</name>
    <message>
        <source>%1：找到妈妈 %2 次，错过妈妈 %3 次</source>
        <translation>%1: found its mother %2 times, missed her %3 times</translation>
    </message>
    <message>
        <source>现在找到妈妈的机会约 %1%，上次见到：%2（%3）</source>
        <translation>Chance of finding its mother now: about %1%; last met: %2 (%3)</translation>
    </message>
    <message>
        <source>上次练过后在 90% 以上，现在低于 90%：该复习了</source>
        <translation>Above 90% after the last practice, below 90% now: due for review</translation>
    </message>
    <message>
        <source>（找到妈妈的机会在 90% 以上算已掌握）</source>
        <translation>(known: a 90% chance or more of finding its mother)</translation>
    </message>
    <message>
        <source>yyyy年M月d日 HH:mm</source>
        <translation>d MMM yyyy HH:mm</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>today</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>yesterday</translation>
    </message>
    <message numerus="yes">
        <source>%n 天前</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message>
        <source>练习报告</source>
        <translation>Practice report</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>题组：</source>
        <translation>Problem set:</translation>
    </message>
    <message>
        <source>已掌握</source>
        <translation>Known</translation>
    </message>
    <message>
        <source>该复习了</source>
        <translation>Due for review</translation>
    </message>
    <message>
        <source>薄弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>还没见过</source>
        <translation>Not yet seen</translation>
    </message>
    <message>
        <source>点一道题，看它的次数。</source>
        <translation>Click a sum to see how it has gone.</translation>
    </message>
    <message>
        <source>最近 30 局的得分</source>
        <translation>Scores of the last 30 games</translation>
    </message>
    <message>
        <source>最需要练习的题</source>
        <translation>Sums to practise most</translation>
    </message>
    <message>
        <source>正在检查练习记录……</source>
        <translation>Checking the practice record…</translation>
    </message>
    <message>
        <source>还没有练习记录。玩过一局之后，这里会显示每道题做得怎么样。</source>
        <translation>No practice yet. After a game, this shows how each sum has gone.</translation>
    </message>
    <message>
        <source>今天：%1，%2，%3</source>
        <translation>Today: %1, %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>（还没有错过的题）</source>
        <translation>(no sums missed yet)</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>练习记录.csv</source>
        <translation>practice-record.csv</translation>
    </message>
    <message numerus="yes">
        <source>%n 局</source>
        <translation>
            <numerusform>%n game</numerusform>
            <numerusform>%n games</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>找到妈妈 %n 次</source>
        <translation>
            <numerusform>%n mother found</numerusform>
            <numerusform>%n mothers found</numerusform>
        </translation>
    </message>
    <message>
        <source>孩子：</source>
        <translation>Child:</translation>
    </message>
    <message>
        <source>已掌握 %1 / %2（该复习 %3，薄弱 %4，还没见过 %5）</source>
        <translation>Known %1 / %2 (due for review %3, weak %4, not yet seen %5)</translation>
    </message>
</context>
<context>
    <name>RulesWindow</name>
    <message>
        <source>游戏目的：帮助儿童提高口算能力。</source>
        <translation>What it is for: it helps children get quick at sums in their heads.</translation>
    </message>
    <message>
        <source>游戏方法：青蛙妈妈给每个小蝌蚪出了一道算术题，小蝌蚪要做对了才能找到自己的妈妈，如果找不到，青蛙妈妈就会告诉小蝌蚪答案。使用键盘的上下左右箭头调整小蝌蚪的位置，使小蝌蚪能碰到自己的妈妈，找对了小蝌蚪就会和妈妈一起游走。</source>
        <translation>How to play: each little tadpole carries a sum from the frog mothers. A tadpole that gets its sum right finds its own mother; if it cannot, its mother tells it the answer. Move the tadpoles with the arrow keys (up, down, left and right) so that each one touches its own mother. When it finds the right one, the tadpole and its mother swim away together.</translation>
    </message>
    <message>
        <source>玩法</source>
        <translation>How to play</translation>
    </message>
</context>
<context>
    <name>ScoreChart</name>
    <message>
        <source>还没有玩过这一组</source>
        <translation>No games of this set yet</translation>
    </message>
</context>
<context>
    <name>BackupWindow</name>
    <message>
        <source>yyyy 年 M 月 d 日 HH:mm</source>
        <translation>d MMMM yyyy, HH:mm</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %2 · %n 局</source>
        <translation>
            <numerusform>%1 · %2 · %n game</numerusform>
            <numerusform>%1 · %2 · %n games</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另外 %n 个孩子</source>
        <translation>
            <numerusform>%n other child</numerusform>
            <numerusform>%n other children</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>（恢复之前的记录）</source>
        <translation> (the record before a restore)</translation>
    </message>
    <message>
        <source>Pondwise 练习记录</source>
        <translation>Pondwise practice record</translation>
    </message>
    <message>
        <source>Pondwise 练习记录 %1.sqlite3</source>
        <translation>Pondwise practice record %1.sqlite3</translation>
    </message>
    <message>
        <source>备份与恢复</source>
        <translation>Back up and restore</translation>
    </message>
    <message>
        <source>游戏每玩完一局，最多每半小时自动备份一次练习记录，保留最近几份、一周内每天一份和一个月内每周一份。恢复之前，现在的记录会先另存为一份备份，所以恢复也可以撤销。</source>
        <translation>After a game, the game backs the practice record up by itself, at most every half hour, and keeps the last few copies, one a day for a week and one a week for a month. Before a restore, the record as it stands is kept as a backup too, so a restore can be undone.</translation>
    </message>
    <message>
        <source>备份到文件…</source>
        <translation>Back up to a file…</translation>
    </message>
    <message>
        <source>恢复所选的备份</source>
        <translation>Restore the chosen backup</translation>
    </message>
    <message>
        <source>从文件恢复…</source>
        <translation>Restore from a file…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>还没有自动备份：玩完一局之后就会有。</source>
        <translation>No automatic backup yet: there will be one after a game.</translation>
    </message>
    <message>
        <source>练习记录已备份到 %1。</source>
        <translation>The practice record was backed up to %1.</translation>
    </message>
    <message>
        <source>无法备份到 %1，什么都没有写下。</source>
        <translation>Could not back up to %1; nothing was written.</translation>
    </message>
    <message>
        <source>用这份备份替换现在的练习记录吗？
%1
现在的记录会先另存为一份备份。</source>
        <translation>Replace the practice record with this backup?
%1
The record as it stands is kept as a backup first.</translation>
    </message>
    <message>
        <source>用 %1 替换现在的练习记录吗？
现在的记录会先另存为一份备份。</source>
        <translation>Replace the practice record with %1?
The record as it stands is kept as a backup first.</translation>
    </message>
    <message>
        <source>%1 不是一份完好的 Pondwise 练习记录，不能用来恢复。什么都没有改动。</source>
        <translation>%1 is not a sound Pondwise practice record and cannot be restored. Nothing was changed.</translation>
    </message>
    <message>
        <source>练习记录已恢复。原来的记录已另存为一份备份，需要时可以在这里恢复回来。</source>
        <translation>The practice record was restored. The record as it stood was kept as a backup: restore it from here if you need it back.</translation>
    </message>
    <message>
        <source>另一个 Pondwise 正在使用练习记录。请先关掉它再恢复。什么都没有改动。</source>
        <translation>Another Pondwise is using the practice record. Close it, then restore. Nothing was changed.</translation>
    </message>
    <message>
        <source>无法恢复（也许是磁盘满了）。什么都没有改动。</source>
        <translation>Could not restore (perhaps the disk is full). Nothing was changed.</translation>
    </message>
    <message>
        <source>备份与恢复…</source>
        <translation>Back up and restore…</translation>
    </message>
</context>
</TS>
