#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace pondwise {

// The rules of the game, in a window of its own. It is rebuilt at each opening and freed when
// it closes.
// Once called Form3.
class RulesWindow : public QWidget {
  public:
    // `onUnload` runs when the user closes the window.
    explicit RulesWindow(std::function<void()> onUnload);

    // The aim of the game, an empty line, and how to play.
    static QString rulesText();
    [[nodiscard]] QLabel* rulesLabel() const { return rulesLabel_; }

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void placeAndTranslate();
    void retranslateUi();

    QLabel* rulesLabel_; // Label1
    std::function<void()> onUnload_;
};

} // namespace pondwise
