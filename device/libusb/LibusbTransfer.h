#pragma once

#include <QByteArray>

struct libusb_transfer;
class LibusbContext;
class LibusbPipe;

// One bulk transfer in flight and the buffer it reads into or writes from.
// The context keeps it until libusb hands it back, even when its pipe has
// gone meanwhile (owner then null).
struct LibusbTransfer
{
    libusb_transfer *transfer = nullptr;
    QByteArray buffer;
    LibusbPipe *owner = nullptr;
    LibusbContext *context = nullptr;
    int stream = 0;
    int tag = 0;
};
