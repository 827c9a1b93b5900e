#pragma once

#include "PracticeRecorder.h"
#include "PracticeReport.h"
#include "ProblemSets.h"

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace pondwise {

class ScoreChart;

// The practice report ("练习报告") for a parent or a teacher: how each fact of a set has gone,
// the last games' scores, the facts to practise and today's play. It reads the record through
// the game's recorder, its one owner, anew whenever it is shown or its set is chosen, and never
// holds up the game. Every text from the record is shown as plain text, and a long one is cut
// short with the whole of it in the tooltip. It says what became of the record in this run (moved
// aside, read-only, a full disk, a newer version, a link), and shows whatever can still be read.
class ReportWindow : public QWidget {
  public:
    // `problemSets`: where the game finds its sets' texts.
    explicit ReportWindow(PracticeRecorder& record, ProblemSetSource problemSets = ProblemSetText,
                          QWidget* parent = nullptr);
    ~ReportWindow() override;

    void showSet(int problemSet);
    void refresh();
    // Whether this run keeps its games at home on a machine set up for a class's server, the
    // classroom's part of the program missing: said first in the notice.
    void setClassroomMissing(bool missing);
    // Writes every landing as CSV to `file`; false with a message when it cannot.
    bool exportCsv(const QString& file);

    // The symbol and colour a fact's cell shows.
    static QString symbolOf(FactState state);
    static QColor colourOf(FactState state);

    [[nodiscard]] QComboBox* setSelector() const { return selector_; }
    // The children by name, the data of each item its id.
    [[nodiscard]] QComboBox* childSelector() const { return childSelector_; }
    [[nodiscard]] QLabel* knowledge() const { return knowledge_; }
    [[nodiscard]] QTableWidget* grid() const { return grid_; }
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QLabel* details() const { return details_; }
    [[nodiscard]] QLabel* toPractise() const { return toPractise_; }
    [[nodiscard]] QLabel* today() const { return today_; }
    [[nodiscard]] ScoreChart* chart() const { return chart_; }
    [[nodiscard]] QPushButton* exportButton() const { return export_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // False while the recorder is still checking the record: refreshed again when it is done.
    bool recordChecked();
    void retranslateUi();
    void showNotice(const QString& text);
    void showToPractise(const std::vector<std::string>& facts);
    // Lists the children anew, keeping the one shown; at the first opening, the one now playing.
    std::int64_t showChildren(RecordAccess& store, bool firstOpening);
    void showReport(RecordAccess& store, const RecordingState& recording);
    void keepWithinScreen();
    void chooseExportFile();
    void showGrid(const FactGrid& grid, const std::map<std::string, FactReading>& readings,
                  std::int64_t nowMs);

    PracticeRecorder& record_;
    bool storeTried_ = false;
    bool waited_ = false;
    bool classroomMissing_ = false;
    QComboBox* selector_;
    QComboBox* childSelector_;
    QLabel* knowledge_;
    QLabel* message_;
    QTableWidget* grid_;
    QLabel* details_;
    ScoreChart* chart_;
    QLabel* toPractise_;
    QLabel* today_;
    QPushButton* export_;
    QLabel* setLabel_;
    QLabel* childLabel_;
    std::array<QLabel*, 4> legendLabels_{};
    // What the legend's states are measured by.
    QLabel* legendBar_;
    QLabel* chartHeading_;
    QLabel* practiseHeading_;
    ProblemSetSource problemSets_;
};

} // namespace pondwise
