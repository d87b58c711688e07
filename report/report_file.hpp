#pragma once
// The report's output file: created (or replaced) for writing, written line by line,
// every line ending in CR LF. Bytes go out as given (the system's encoding, UTF-8 here).
//
// Each line is flushed as it is written, so that a failing write is noticed at that
// line and the lines before it are in the file whatever happens next. Failures are
// returned with the system's reason, for the caller to report.
#include <cstdio>
#include <memory>
#include <string>

namespace dovrane::report {

class ReportFile {
public:
    // Creates or replaces the file; false with `why` when it cannot be created.
    bool create(const std::string& path, std::string& why);
    // Writes the line and CR LF; false with `why` when the write fails.
    bool writeLine(const std::string& line, std::string& why);
    // Closes the file if one is open; false with `why` when the last bytes could not be
    // written. Closing a closed file does nothing and succeeds.
    bool close(std::string& why);
    bool isOpen() const { return file_ != nullptr; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace dovrane::report
