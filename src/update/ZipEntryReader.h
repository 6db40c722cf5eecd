#pragma once

#include "ZipDirectory.h"

#include <QtGlobal>

#include <atomic>
#include <functional>

// Reads the data of one entry of a ZIP file, deflated data with libarchive, from its local header on
// and never beyond the bytes its central record gives it. Only stored and deflated entries without
// encryption or ZIP64 fields are read, and only when the local header agrees with the central
// record: no other decompressor ever starts, and no size the local header claims counts. The CRC-32
// of stored data is not checked: the callers check every byte against the signed list.
class ZipEntryReader
{
public:
    enum class Result
    {
        read,
        refused, // the headers disagree, a refused method, a libarchive warning or error
        tooLong, // more data than allowed
        sinkFailed,
        cancelled,
    };

    // Takes each block as it is decompressed.
    using Sink = std::function<bool(const char* data, qint64 size)>;

    // `file` is the ZIP file's descriptor; reads are positioned, so it is never moved.
    static Result read(int file, const ZipDirectory& directory, const ZipDirectory::Entry& entry,
                       qint64 maxBytes, const Sink& sink, const std::atomic<bool>& cancel);
};
