/*
 * Wraps each compared reader in a pair of functions. One loads the configuration file once and
 * returns a count or size that depends on what was read. The other checks a load against the shape
 * the file was generated with. The kReaders table binds each pair to a name; LoadReaders hands out
 * the whole table, and FindLoadReader looks one up by exact name. Every function opens
 * kLoadFileName relative to the current folder, so callers change into the file's folder first.
 */
#include "load_readers.h"

#include <INIReader.h>
#include <SimpleIni.h>
#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "state/mod_state.h"

namespace bench {
namespace {

// The floor: one length query and one read of the whole file into memory.
std::size_t RawRead() {
    // A file that cannot be opened reads as 0 bytes, which fails the check against a generated
    // text.
    const int fd = ::open(kLoadFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::size_t total = 0;
    struct stat status {};
    // fstat gives the length once, so the buffer is sized exactly and never grows; an empty file
    // skips reading and returns 0.
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        // The buffer is left uninitialised, so only the read itself costs time.
        const auto buffer = std::make_unique_for_overwrite<char[]>(size);
        // read may return fewer bytes than asked; the loop goes on from total until the size is
        // reached, and an error or end of file stops it with the short count.
        for (ssize_t got = 0; total < size; total += static_cast<std::size_t>(got)) {
            got = ::read(fd, buffer.get() + total, size - total);
            if (got <= 0) {
                break;
            }
        }
    }
    ::close(fd);
    return total;
}

bool RawReadChecks(const IniShape& shape) {
    // The count must equal the generated text's length, since the file was written from that text
    // in binary mode.
    return RawRead() == IniText(shape).size();
}

std::size_t ListReader() {
    // The result is the number of names read under [Weapons] List=.
    return ostrelle::ReadListValue(kLoadFileName, "Weapons", "List", nullptr,
                                   ostrelle::SystemFileSystem(), ostrelle::StandardError())
        .size();
}

bool ListReaderChecks(const IniShape& shape) {
    return ListReader() == shape.weapons;
}

// The document reader's share of a load: the whole file into a document, then
// the switch's lookup.
std::string SwitchValue() {
    ostrelle::IniDocument document;
    {
        ostrelle::IniDocumentReader reader(kLoadFileName, ostrelle::SystemFileSystem());
        reader.ReadInto(document);
    }
    return document["General"]["ENABLED"];
}

std::size_t DocumentReader() {
    return SwitchValue().size();
}

bool DocumentReaderChecks(const IniShape&) {
    return SwitchValue() == "1";
}

std::size_t BothReaders() {
    // Loads into the global ModState; the result and the check read weaponNames and enabled from
    // there.
    ostrelle::LoadConfiguration();
    return ostrelle::ModState.weaponNames.size();
}

bool BothReadersCheck(const IniShape& shape) {
    return BothReaders() == shape.weapons && ostrelle::ModState.enabled;
}

// Returns 1 for every entry so parsing goes on while each value is dropped.
int IgnoreEntry(void*, const char*, const char*, const char*) {
    return 1;
}

std::size_t Inih() {
    return static_cast<std::size_t>(ini_parse(kLoadFileName, IgnoreEntry, nullptr));
}

int KeepSwitch(void* user, const char* section, const char* name, const char* value) {
    // Only the [General] ENABLED value is kept; a later repeat overwrites an earlier one.
    if (std::string_view(section) == "General" && std::string_view(name) == "ENABLED") {
        *static_cast<std::string*>(user) = value;
    }
    return 1;
}

bool InihChecks(const IniShape&) {
    std::string value;
    ini_parse(kLoadFileName, KeepSwitch, &value);
    return value == "1";
}

std::size_t IniReaderLoad() {
    const INIReader reader(kLoadFileName);
    // The parse error code stands for the load, as with inih.
    return static_cast<std::size_t>(reader.ParseError());
}

bool IniReaderChecks(const IniShape&) {
    return INIReader(kLoadFileName).Get("General", "ENABLED", "") == "1";
}

std::size_t SimpleIniLoad() {
    CSimpleIniA document;
    return static_cast<std::size_t>(document.LoadFile(kLoadFileName));
}

bool SimpleIniChecks(const IniShape&) {
    CSimpleIniA document;
    document.LoadFile(kLoadFileName);
    return std::string_view(document.GetValue("General", "ENABLED", "")) == "1";
}

// FindLoadReader matches the first column; benchmarks are registered in this order for each line
// count.
constexpr LoadReader kReaders[] = {
    {"raw-read", "raw read (floor)", RawRead, RawReadChecks},
    {"list-reader", "list reader", ListReader, ListReaderChecks},
    {"document-reader", "document reader", DocumentReader, DocumentReaderChecks},
    {"both-readers", "both readers", BothReaders, BothReadersCheck},
    {"inih", "inih, empty handler", Inih, InihChecks},
    {"inireader", "INIReader", IniReaderLoad, IniReaderChecks},
    {"simpleini", "SimpleIni", SimpleIniLoad, SimpleIniChecks},
};

}  // namespace

std::span<const LoadReader> LoadReaders() {
    return kReaders;
}

const LoadReader* FindLoadReader(std::string_view name) {
    for (const LoadReader& reader : kReaders) {
        // Only an exact match counts; an unknown name gives nullptr, and the load driver then
        // prints its usage.
        if (reader.name == name) {
            return &reader;
        }
    }
    return nullptr;
}

}  // namespace bench
