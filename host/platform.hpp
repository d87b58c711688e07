#pragma once
// Operating-system services that the extension uses besides the host: the modal
// save-file dialog, the message box, the clock and the user's locale. On this platform
// they reach the extension through its container (QueryInterface for PlatformServices),
// so that a host can put its own dialogs behind them.
#include <cstdint>
#include <ctime>
#include <string>

#include "com/unknown.hpp"

namespace host {

struct SaveDialogSettings {
    std::string title;
    std::string filter;            // "Description|*.ext"
    std::string defaultExtension;  // ".txt": added to a name typed without one
    std::string initialName;
    std::string initialFolder;
    std::int32_t flags = 0;        // 2: ask before overwriting; 4: hide the read-only box
    bool cancelIsError = true;
};

inline constexpr std::int32_t kDialogOverwritePrompt = 2;
inline constexpr std::int32_t kDialogHideReadOnly = 4;

// Message-box styles.
inline constexpr std::int32_t kMessageCritical = 16;

// The user's locale formats: date, time and the decimal separator.
struct LocaleFormats {
    std::string shortDate;  // the current date in the short date format
    std::string time;       // the current time in the time format
    char decimalSeparator = '.';
};

struct PlatformServices : com::Unknown {
    static constexpr com::Guid iid = com::Guid::parse("{7A3E1C31-5B2D-4E8F-9A61-3C0D2B7E4F10}");
    using Base = com::Unknown;

    // Shows the save dialog modally; returns the chosen path. A cancel raises
    // rt::DialogCancelledError when the settings ask for it, else returns "".
    virtual std::string ShowSaveDialog(const SaveDialogSettings& settings) = 0;
    virtual void MessageBox(const std::string& text, std::int32_t style, const std::string& title) = 0;
    // The current date and time in the user's formats, and the decimal separator.
    virtual LocaleFormats CurrentLocaleFormats() = 0;
};

}  // namespace host
