// The entry point of the classroom library, the only symbol the program looks up in it: the
// class's record (libpqxx) and the teacher's window, both reached through Classroom.
#include "ClassRecord.h"
#include "ClassService.h"
#include "ClassWindow.h"
#include "Classroom.h"

namespace {

class ServerClassroom final : public pondwise::Classroom {
  public:
    std::unique_ptr<pondwise::SharedRecord> newRecord(const std::filesystem::path& folder,
                                                      bool onNetwork) override {
        return std::make_unique<pondwise::ClassRecord>(pondwise::ClassConnection(), folder,
                                                       onNetwork);
    }

    void showClassWindow() override {
        if (!window_) {
            window_ = std::make_unique<pondwise::ClassWindow>();
        } else {
            window_->refresh();
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

  private:
    std::unique_ptr<pondwise::ClassWindow> window_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) pondwise::Classroom* pondwise_new_classroom() {
    return new ServerClassroom;
}
