#include "LeaderboardWindow.h"

#include "LeaderboardFile.h"
#include "LeaderboardLayout.h"
#include "LeaderboardTexts.h"
#include "NameCleaning.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace pondwise {
namespace {

namespace layout = leaderboard_layout;
namespace texts = leaderboard_texts;

constexpr int kOpeningSound = 106;

// "宋体" is a Windows face; a CJK face of the system stands in for it where it is missing.
QFont TitleFont() {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(layout::kLabtPointSize);
    font.setBold(true);
    return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Names come from files and from the name box: whatever they hold is shown as it is, never
// read as markup (which could load any file as a picture).
QLabel* MakePlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* MakeRowLabel(QWidget* parent, int left, int width) {
    QLabel* label = MakePlainLabel(parent);
    label->setGeometry(left, layout::kFirstRowTop, width, layout::kRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    SetColour(label, QPalette::Window, Qt::white);
    return label;
}

} // namespace

LeaderboardWindow::LeaderboardWindow(LeaderboardFolders folders, std::function<void(int)> playSound,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      titleLabel(MakePlainLabel(this)), nameBox(new QLineEdit(this)),
      confirmButton(new QPushButton(this)), folders_(std::move(folders)),
      playSound_(std::move(playSound)) {
    setFixedSize(layout::kClientWidth, layout::kClientHeight);
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, Qt::white);

    titleLabel->setGeometry(layout::kLabt);
    titleLabel->setFont(TitleFont());
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setAutoFillBackground(true);
    SetColour(titleLabel, QPalette::WindowText, QColor(255, 0, 0));

    nameBox->setGeometry(layout::kText1);
    confirmButton->setGeometry(layout::kCommand1);
    setTabOrder(nameBox, confirmButton);

    for (int i = 0; i < kListLength; ++i) {
        nameLabels[i] = MakeRowLabel(this, layout::kNameLeft, layout::kNameWidth);
        scoreLabels[i] = MakeRowLabel(this, layout::kScoreLeft, layout::kScoreWidth);
    }
    nameLabels[0]->setText(QStringLiteral("Label1"));
    scoreLabels[0]->setText(QStringLiteral("Label2"));

    connect(confirmButton, &QPushButton::clicked, this, &LeaderboardWindow::confirmName);
    // Enter in the name box counts as the button.
    connect(nameBox, &QLineEdit::returnPressed, this, &LeaderboardWindow::confirmName);

    RestoreDesignedState();
}

void LeaderboardWindow::retranslateUi() {
    setWindowTitle(texts::Caption());
    confirmButton->setText(texts::Confirm());
    switch (titleLine_) {
    case TitleLine::Congratulation:
        titleLabel->setText(texts::Congratulation());
        break;
    case TitleLine::ListOnly:
        titleLabel->setText(texts::ListOnly());
        break;
    case TitleLine::CannotSave:
        titleLabel->setText(texts::CannotSave());
        break;
    }
}

void LeaderboardWindow::showTitleLine(TitleLine line) {
    titleLine_ = line;
    retranslateUi();
}

// An open window follows a change of language at once.
void LeaderboardWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

void LeaderboardWindow::ShowResult(int listNo, std::int32_t newScore) {
    ListNo = static_cast<std::int16_t>(listNo);
    NewScore = newScore;
    loadList();
    // A window that is open already is opened anew, as at the first result: a window system
    // gives the keyboard to a window that opens, where it may refuse it to one that only asks.
    if (isVisible() && !isActiveWindow()) {
        hide();
    }
    show();
    raise();
    activateWindow();
}

void LeaderboardWindow::loadList() {
    // A window that is loaded anew starts from its design, also when it was open already.
    RestoreDesignedState();
    List.ListPath = ListFilePath(QFile::encodeName(folders_.lists).toStdString(), ListNo);
    List.FormerPath = folders_.former.isEmpty()
                          ? std::filesystem::path()
                          : ListFilePath(QFile::encodeName(folders_.former).toStdString(), ListNo);

    switch (List.Read()) {
    case ReadOutcome::Read: {
        List.Rank(NewScore);
        const bool entersList = List.NewPos != -1;
        nameBox->setEnabled(entersList);
        confirmButton->setEnabled(entersList);
        showTitleLine(entersList ? TitleLine::Congratulation : TitleLine::ListOnly);
        break;
    }
    case ReadOutcome::Missing:
        // A list that cannot be written shows all the same; confirming a name says so.
        List.Create();
        break;
    case ReadOutcome::Unreadable:
        // The file may hold results that only cannot be read now: it is shown as a fresh list
        // and kept as it is; confirming a name says it cannot be saved.
        List.ShowFresh();
        break;
    }

    ShowRows();
    if (nameBox->isEnabled()) {
        nameBox->setFocus();
    }
    if (playSound_) {
        playSound_(kOpeningSound);
    }
}

void LeaderboardWindow::confirmName() {
    // A pasted line break would spread the name's row over the next wherever the list is shown,
    // and a direction override would turn the name around; nothing else of what was typed goes.
    // A name of nothing but those is no name, as an empty one.
    const QString name = WithoutControlCharacters(nameBox->text());
    if (name.isEmpty() || List.NewPos < 0) {
        return;
    }
    if (!List.Rewrite(name.toStdString(), NewScore)) {
        showTitleLine(TitleLine::CannotSave);
        return;
    }
    close();
}

void LeaderboardWindow::RestoreDesignedState() {
    showTitleLine(TitleLine::Congratulation);
    nameBox->clear();
    nameBox->setEnabled(true);
    confirmButton->setEnabled(true);
}

void LeaderboardWindow::ShowRows() {
    for (int i = 0; i < kListLength; ++i) {
        const int top = layout::kFirstRowTop + layout::kRowPitch * i;
        // A file may hold a line break inside a name, which would spread the row over the next.
        nameLabels[i]->setText(
            WithoutControlCharacters(QString::fromStdString(List.Entries.ListNames[i])));
        nameLabels[i]->move(layout::kNameLeft, top);
        scoreLabels[i]->setText(QString::number(List.Entries.ListScores[i]));
        scoreLabels[i]->move(layout::kScoreLeft, top);
    }
}

} // namespace pondwise
