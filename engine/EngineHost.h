#pragma once

#include "platform/Gauge.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvok {

enum class MsgDlgType { Information, Warning };
enum class MsgDlgButtons { Ok, YesNo };

// What the copy engines need of the window: its fields, the merge list, the
// gauges, the message boxes and the event pump. Texts are UTF-8; file names are
// the bytes the user gave.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    // A modal box with the text and an OK button, captioned with the application title.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal box with OK and Cancel and no icon; true only for OK.
    virtual bool MessageBoxOkCancel(const std::string& text, const std::string& caption) = 0;
    // A modal box of the given kind and buttons; true only for Yes (or OK with MsgDlgButtons::Ok).
    virtual bool MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) = 0;
    // Handles every pending event of the application, then returns.
    virtual void ProcessMessages() = 0;
    // The least time between two calls of ProcessMessages while bytes move: a call
    // costs little, a repaint much more, and a copy should not wait for either.
    // Zero hands control to the host before every chunk.
    virtual std::chrono::milliseconds EventInterval() const {
        return std::chrono::milliseconds(50);
    }

    // Cut page.
    virtual Gauge& Gauge2() = 0;
    virtual std::string CutEditText() const = 0;
    virtual std::string SaveEditText() const = 0;
    virtual void SetSaveEditText(const std::string& text) = 0;
    virtual std::string Size1EditText() const = 0;
    virtual std::string Size2EditText() const = 0;

    // Merge page.
    virtual Gauge& Gauge3() = 0;
    virtual void AddListItem(const std::string& name) = 0;
    virtual std::vector<std::string> ListItems() const = 0;
    virtual std::string CopyEditText() const = 0;
    virtual void SetCopyEditText(const std::string& text) = 0;
    // Brings the merge page to the front.
    virtual void ShowMergePage() = 0;

    // Set by the cancel command, read by the merge before every chunk.
    virtual bool CancelMerge() const = 0;
    virtual void SetCancelMerge(bool cancel) = 0;
};

// How an operation ended, for callers that need to know (the terminal front end's
// exit status). The window shows what the engines told the user and nothing more.
// Done: the whole job was done. Cancelled: the user said Cancel or No at a question,
// or cancelled the merge. Failed: anything else that stopped the job or left it
// incomplete; the user has been told why in a message box.
enum class Outcome { Done, Cancelled, Failed };

} // namespace zarvok
