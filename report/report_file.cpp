/*
 * Wraps a C stream so that failures come back as false with a reason text. Each operation clears
 * errno before its stream calls, so an older error is not reported as the reason.
 */
#include "report/report_file.hpp"

#include <cerrno>
#include <cstring>

namespace dovrane::report {

namespace {

constexpr char kLineEnd[] = "\r\n";

std::string systemReason() { return std::strerror(errno); }

}  // namespace

bool ReportFile::create(const std::string& path, std::string& why) {
    errno = 0;
    // Binary mode keeps Windows from expanding the LF of kLineEnd into a second CR LF.
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        why = systemReason();
        return false;
    }
    return true;
}

bool ReportFile::writeLine(const std::string& line, std::string& why) {
    if (!file_) {
        why = "the file is not open";
        return false;
    }
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
        std::fputs(kLineEnd, file_.get()) == EOF || std::fflush(file_.get()) != 0) {
        why = systemReason();
        return false;
    }
    return true;
}

bool ReportFile::close(std::string& why) {
    if (!file_) return true;
    errno = 0;
    // release() gives up ownership first, so the deleter cannot close the stream again, even if
    // fclose fails.
    const int result = std::fclose(file_.release());
    if (result != 0) {
        why = systemReason();
        return false;
    }
    return true;
}

}  // namespace dovrane::report
