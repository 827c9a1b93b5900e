#pragma once

#include "PracticeRecorder.h"
#include "ReportWindow.h"

#include <QCoreApplication>
#include <filesystem>

namespace pondwise {

// A report over a record as a run of the game has it: its own recorder, the record's one owner,
// and the window shown once the recorder has checked the record.
struct ReportOnRecord {
    explicit ReportOnRecord(const std::filesystem::path& file,
                            ProblemSetSource problemSets = ProblemSetText)
        : recorder(file), window(recorder, std::move(problemSets)) {
        recorder.waitUntilWritten();
        // The recorder's word that it is done arrives as a queued call.
        QCoreApplication::processEvents();
    }

    PracticeRecorder recorder;
    ReportWindow window;
};

} // namespace pondwise
