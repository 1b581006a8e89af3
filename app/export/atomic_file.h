#pragma once

// Writing a whole file so that nobody ever sees half of it.

#include <string>
#include <string_view>

#include "errors/exceptions.h"

// A file that could not be written; the message names the file and the system's reason.
class EWriteError : public Exception {
    using Exception::Exception;
};

// Makes `path` hold exactly `bytes`. The bytes go to a new temporary file beside it (same folder,
// so the final step is a rename on one file system), are flushed to the disk, and the temporary
// file is then renamed over `path`: a reader sees the old file or the whole new one, never a part.
// The temporary name is created exclusively and never through a symbolic link; a symbolic link at
// `path` itself is replaced by the new file, not written through. The new file gets the usual
// permissions for the user's umask.
// On any failure throws EWriteError and leaves no temporary file; `path` keeps what it had.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
