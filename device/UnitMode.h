#pragma once

#include <QtGlobal>

// What is on the other end of the cable, told apart by the endpoints the
// unit offers. The numbers are the ones the program has always shown
// (`vimbrola-cli probe` prints them).
enum class UnitMode : quint16 {
    None = 0,        // no unit, or endpoints that match no known layout
    Zk4500s = 1,     // command 0x02, reply 0x82, file-out 0x04, file-in 0x84
    Qv3 = 2,         // command 0x01, reply 0x82
    Zk4500sBoot = 3, // download 0x06: waits for its boot code
    Qv3Boot = 4,     // command 0x01, reply 0x81
};

inline int UnitModeNumber(UnitMode mode)
{
    return static_cast<int>(mode);
}

// Which of the unit's pipes were probed. The engineering command line and
// the live pictures need the command pipes.
enum class PipeSetup : quint16 {
    NotProbed = 0,
    CommandPipes = 1,
    BootPipe = 2,
};

// The connection display: the status box, its caption on the Live Images
// tab and whether a unit is open. Ask changes nothing and only answers.
enum class ConnectionState : int {
    Ask = 0,
    Connected = 1,
    NotConnected = 2,
    Busy = 3,
};
