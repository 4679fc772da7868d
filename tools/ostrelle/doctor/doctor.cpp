/*
 * Examines an RDR2 game folder for the five files Ostrelle needs, and reports what it finds as
 * text or JSON. Doctor lists the folder once, sorted, and looks up each part by name in any case.
 * For parts that may have been misplaced it searches the folders one level down; it reads image
 * versions, checks Ostrelle.ini, then scans ScriptHookRDR2.log for the last failure line. Each
 * finding carries the name of the part it belongs to, and both formatters print it under that
 * part. Missing(), Warnings() and ExitStatus() derive the counts and the 0, 1 or 2 status from the
 * same report.
 */
#include "ostrelle/doctor/doctor.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <type_traits>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kGame[] = "RDR2.exe";
constexpr char kConfiguration[] = "Ostrelle.ini";
constexpr char kHostLog[] = "ScriptHookRDR2.log";
// Labels are padded to this width; the 18-character log and host names still get the two blanks
// that Column always leaves.
constexpr std::size_t kLabelWidth = 20;
// A console window opened by a double-click may be 80 columns wide; a line
// of 80 would wrap on some.
constexpr std::size_t kLineWidth = 79;

// In the order the parts are examined and reported.
enum class Role : std::uint8_t { Game, Host, Loader, Module, Configuration };

// Part(Role) indexes report_.parts by Role value, and FormatDoctorJson takes parts.back() as the
// configuration, so Parts() must list the entries in Role order with Configuration last.
struct PartSpec {
    Role role;
    const char* part;
    const char* label;
    std::vector<const char*> names;  // the loader has two; the first is the usual one
    // isImage says whether the file's program version is read; mayBeOneDown says whether a missing
    // part is searched for one folder down; fixWhenDamaged is shown only when an image is not a
    // program file.
    bool isImage;
    bool mayBeOneDown;
    const char* fixWhenMissing;
    const char* fixWhenDamaged;
};

// Built on the first call and shared by every Doctor after it.
const std::vector<PartSpec>& Parts() {
    static const std::vector<PartSpec> parts = {
        {Role::Game,
         "game",
         "RDR2.exe",
         {"RDR2.exe"},
         true,
         false,
         "this is not the game folder: name the folder that holds RDR2.exe, "
         "ostrelle doctor \"GAME FOLDER\", or put ostrelle.exe there and start it",
         "let the game's launcher verify (repair) the game files"},
        {Role::Host,
         "host",
         "ScriptHookRDR2.dll",
         {"ScriptHookRDR2.dll"},
         true,
         true,
         "install Script Hook RDR2: copy ScriptHookRDR2.dll from its download next to RDR2.exe",
         "replace it with ScriptHookRDR2.dll from a fresh Script Hook RDR2 download"},
        {Role::Loader,
         "loader",
         "ASI loader",
         {"dinput8.dll", "version.dll"},
         true,
         false,
         "copy dinput8.dll from the Script Hook RDR2 download next to RDR2.exe: it loads "
         "the .asi modules",
         "replace it with dinput8.dll from a fresh Script Hook RDR2 download"},
        {Role::Module,
         "module",
         "Ostrelle.asi",
         {"Ostrelle.asi"},
         true,
         true,
         "copy Ostrelle.asi from the Ostrelle download next to RDR2.exe",
         "replace it with Ostrelle.asi from a fresh Ostrelle download"},
        {Role::Configuration,
         "configuration",
         "Ostrelle.ini",
         {kConfiguration},
         false,
         true,
         "copy Ostrelle.ini from the Ostrelle download next to RDR2.exe: without it Ostrelle "
         "acts on no weapon",
         ""},
    };
    return parts;
}

// A system message without the line end and full stop that some carry.
std::string Sentence(std::string text) {
    // Trims only from the end: "Access is denied.\r\n" becomes "Access is denied", and a message
    // made only of these characters becomes empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

// The host log is opened in binary mode, so a Windows line end leaves one trailing CR in each
// line; only that one is removed.
std::string WithoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// 0: another name; 1: the same name in another case; 2: exactly the name.
// Only ASCII letters fold: the names looked for are ASCII.
template <typename Char>
int NameMatch(const std::basic_string<Char>& name, std::string_view wanted) {
    // Lengths are compared in code units, so a name matches only with exactly as many units as the
    // wanted ASCII text.
    if (name.size() != wanted.size()) {
        return 0;
    }
    using Unit = std::make_unsigned_t<Char>;
    // Folds only A to Z: "RDR2.EXE" matches "rdr2.exe", while any other unit must be equal as it
    // is.
    const auto fold = [](unsigned long c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    bool exact = true;
    for (std::size_t at = 0; at < name.size(); ++at) {
        // Char is wchar_t where native paths are wide and char elsewhere. Casting through its
        // unsigned type keeps a byte such as 0xE9 at 233, instead of a negative char widening to a
        // huge value that no folding could match.
        const unsigned long have = static_cast<Unit>(name[at]);
        const unsigned long want = static_cast<unsigned char>(wanted[at]);
        if (fold(have) != fold(want)) {
            return 0;
        }
        // "ostrelle.asi" against "Ostrelle.asi" folds equal but differs in its first unit, so the
        // result is 1; identical names give 2.
        exact = exact && have == want;
    }
    return exact ? 2 : 1;
}

// A folder's entries, sorted by name so that every run reports alike.
struct Listing {
    std::vector<fs::directory_entry> entries;
    std::error_code error;  // the folder could not be opened

    // The entry named name in any case; the exact spelling wins.
    const fs::directory_entry* Find(std::string_view name) const {
        // With both "dinput8.DLL" and "dinput8.dll" listed, looking for "dinput8.dll" returns the
        // exact one wherever it sits; without it, the first case-only match in sorted order wins.
        const fs::directory_entry* found = nullptr;
        for (const fs::directory_entry& entry : entries) {
            const int match = NameMatch(entry.path().filename().native(), name);
            if (match == 2) {
                return &entry;
            }
            if (match == 1 && found == nullptr) {
                found = &entry;
            }
        }
        return found;
    }
};

Listing ListFolder(const fs::path& folder) {
    Listing listing;
    // This error_code constructor puts a failure to open into listing.error instead of throwing,
    // and the loop then never runs.
    fs::directory_iterator it(folder, listing.error);
    // A failure while stepping only ends the loop and is not stored: the listing keeps the entries
    // read so far, and listing.error stays clear.
    std::error_code stepError;
    for (; !listing.error && !stepError && it != fs::directory_iterator();
         it.increment(stepError)) {
        listing.entries.push_back(*it);
    }
    // Native names compare by code unit, so "B.asi" sorts before "a.asi"; the order is the same on
    // every run over the same folder.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().native() < b.path().filename().native();
              });
    return listing;
}

bool IsRegularFile(const fs::directory_entry& entry) {
    std::error_code error;
    // The error_code overload gives false when the entry's status cannot be read; it follows
    // symbolic links to their targets.
    return entry.is_regular_file(error);
}

// The folders right below the game folder, read once and only when a part
// is missing.
class FoldersBelow {
  public:
    // Keeps a reference to the Doctor's listing_, which is declared, and so filled, before below_.
    explicit FoldersBelow(const Listing& top) : top_(top) {}

    // Where name sits as a file one folder down, relative to the game folder.
    std::optional<fs::path> Find(std::string_view name) {
        // Subfolders are listed on the first Find and reused after that, so a folder with every
        // part in place is never read below.
        if (!listed_) {
            for (const fs::directory_entry& entry : top_.entries) {
                std::error_code error;
                if (entry.is_directory(error)) {
                    // A subfolder that cannot be opened gets an empty listing and matches nothing.
                    below_.emplace_back(entry.path().filename(), ListFolder(entry.path()));
                }
            }
            listed_ = true;
        }
        // Subfolders are searched in the top listing's sorted order. The first that holds the name
        // as a regular file wins, giving a path relative to the game folder such as
        // "scripts/Ostrelle.asi".
        for (const auto& [folder, listing] : below_) {
            const fs::directory_entry* entry = listing.Find(name);
            if (entry != nullptr && IsRegularFile(*entry)) {
                return folder / entry->path().filename();
            }
        }
        return std::nullopt;
    }

  private:
    const Listing& top_;
    bool listed_ = false;
    std::vector<std::pair<fs::path, Listing>> below_;
};

std::string VersionText(const PartReport& part) {
    // Missing, Misplaced and NotAFile parts all read as "not found" in the host log warning.
    if (part.state != PartState::Found) {
        return part.state == PartState::Unreadable ? "unreadable" : "not found";
    }
    if (part.image && part.image->kind == ImageKind::Versioned) {
        return "version " + part.image->version.Text();
    }
    if (part.image && part.image->kind == ImageKind::NoVersion) {
        return "no version resource";
    }
    return "not a program file";
}

class Doctor {
  public:
    Doctor(const fs::path& folder, std::string_view toolVersion)
        : folder_(folder), listing_(ListFolder(folder)), below_(listing_) {
        report_.toolVersion = toolVersion;
        std::error_code error;
        const fs::path absolute = fs::absolute(folder, error);
        // If fs::absolute fails, the folder is reported as it was given.
        report_.folder = PathText(error ? folder : absolute);
    }

    DoctorReport Run() {
        if (listing_.error) {
            std::error_code error;
            // A path that exists but is no folder gets a plain message; otherwise the system's
            // message for the failed listing is shown, trimmed by Sentence.
            report_.folderError = fs::exists(folder_, error) && !fs::is_directory(folder_, error)
                                      ? "it is a file, not a folder"
                                      : Sentence(listing_.error.message());
            return std::move(report_);
        }
        // ReadHostLog reads the game and host parts by Role, so every part must be examined first.
        for (const PartSpec& spec : Parts()) {
            report_.parts.push_back(Examine(spec));
        }
        ReadHostLog();
        return std::move(report_);
    }

  private:
    PartReport Examine(const PartSpec& spec) {
        PartReport part;
        part.part = spec.part;
        part.label = spec.label;
        const fs::directory_entry* entry = nullptr;
        // Names are tried in the spec's order, and the first one listed wins, so dinput8.dll is
        // preferred over version.dll.
        for (const char* name : spec.names) {
            entry = listing_.Find(name);
            if (entry != nullptr) {
                break;
            }
        }
        if (entry == nullptr) {
            part.state = PartState::Missing;
            part.fix = spec.fixWhenMissing;
            if (spec.mayBeOneDown) {
                // Only the spec's first name is searched for one folder down, and only for parts
                // marked mayBeOneDown.
                if (const std::optional<fs::path> there = below_.Find(spec.names.front())) {
                    part.state = PartState::Misplaced;
                    part.elsewhere = PathText(*there);
                    part.fix = "move it from " + PathText(there->parent_path()) +
                               " into this folder: it must sit next to RDR2.exe";
                }
            }
            return part;
        }
        part.file = PathText(entry->path().filename());
        // A folder or other non-regular entry under the part's name gets a fix that asks for a
        // rename first.
        if (!IsRegularFile(*entry)) {
            part.state = PartState::NotAFile;
            part.fix = "a folder or other non-file takes the name " + part.file +
                       ": rename it, then " + spec.fixWhenMissing;
            return part;
        }
        part.state = PartState::Found;
        if (spec.isImage) {
            part.image = ReadImageVersionOfFile(SystemFileAccess(), entry->path());
            // The branches exclude one another: an unreadable or non-program module is never
            // compared with the tool's version.
            if (!part.image) {
                Unreadable(part);
            } else if (part.image->kind == ImageKind::NotPe) {
                Warn(part.part, "not-a-program",
                     part.file + " is not a Windows program file; it may be damaged",
                     spec.fixWhenDamaged);
            } else if (spec.role == Role::Module) {
                CompareWithTool(part);
            }
        }
        if (spec.role == Role::Configuration) {
            // The configuration is checked whenever it is a regular file.
            CheckConfigurationFile(part, entry->path());
        }
        return part;
    }

    void Unreadable(PartReport& part) {
        part.state = PartState::Unreadable;
        part.fix = "check the file's permissions (Properties, Security) or copy it there again";
    }

    void CompareWithTool(const PartReport& part) {
        const std::optional<FileVersion> tool = ParseFileVersion(report_.toolVersion);
        if (part.image->kind != ImageKind::Versioned || !tool || part.image->version == *tool) {
            return;
        }
        Warn(part.part, "version-differs",
             "Ostrelle.asi is version " + part.image->version.Text() + ", this ostrelle is " +
                 report_.toolVersion + ": they come from different releases",
             "put Ostrelle.asi and ostrelle.exe from the same Ostrelle download into the game "
             "folder");
    }

    void CheckConfigurationFile(PartReport& part, const fs::path& file) {
        try {
            // A CheckError is caught before the general handler and marks the file unreadable; any
            // other exception leaves the part Found and adds a warning.
            report_.check = CheckConfiguration(file);
        } catch (const CheckError& error) {
            report_.checkError = error.what();
            Unreadable(part);
        } catch (const std::exception& error) {
            report_.checkError = error.what();
            Warn(part.part, "check-failed", std::string("the check stopped: ") + error.what(),
                 "run ostrelle check on the file to see more");
        }
    }

    void ReadHostLog() {
        // Found in any case, like the parts; with no log file hostLog stays empty, and the text
        // report says Script Hook RDR2 has not run here.
        const fs::directory_entry* entry = listing_.Find(kHostLog);
        if (entry == nullptr) {
            return;
        }
        HostLog log;
        log.file = PathText(entry->path().filename());
        std::ifstream in;
        // A non-file under the log's name leaves the stream closed, so the log is marked
        // unreadable and the loop below reads nothing.
        if (IsRegularFile(*entry)) {
            in.open(entry->path(), std::ios::binary);
        }
        log.readable = in.is_open();
        std::string line;
        // Each line holding FATAL or ERROR, matched case-sensitively, replaces the one before, so
        // the last failure in the file is reported. Numbering starts at 1 so that 0 can mean none.
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            if (line.find("FATAL") != std::string::npos ||
                line.find("ERROR") != std::string::npos) {
                log.failureLine = number;
                log.failureText = WithoutCr(line);
            }
        }
        if (log.failureLine != 0) {
            // "hostLog" is no part's name, so WriteFindings prints this warning only in the host
            // log's section.
            Warn("hostLog", "host-failed",
                 "Script Hook RDR2 reported a failure when the game last started with it; after "
                 "a game update, Script Hook RDR2 needs an update too. RDR2.exe: " +
                     VersionText(Part(Role::Game)) +
                     "; ScriptHookRDR2.dll: " + VersionText(Part(Role::Host)),
                 "get the Script Hook RDR2 made for this game version and replace "
                 "ScriptHookRDR2.dll and dinput8.dll with its files");
        }
        report_.hostLog = std::move(log);
    }

    void Warn(const std::string& part, const char* code, std::string message, std::string fix) {
        report_.findings.push_back({part, code, std::move(message), std::move(fix)});
    }

    const PartReport& Part(Role role) const {
        // at() throws if the parts have not been examined yet.
        return report_.parts.at(static_cast<std::size_t>(role));
    }

    fs::path folder_;
    Listing listing_;
    FoldersBelow below_;
    DoctorReport report_;
};

// Text report ------------------------------------------------------------

std::string Column(std::string label) {
    // Pads to 20 columns and always leaves at least two blanks: "RDR2.exe" gets 12, and a
    // 25-character label gets 2.
    label.resize(std::max(label.size() + 2, kLabelWidth), ' ');
    return label;
}

std::string PartLine(const PartReport& part) {
    std::string line = Column(part.label);
    // The file name is shown only when it differs from the label. The loader, labelled "ASI
    // loader", shows dinput8.dll or version.dll, and a part found in another case shows its actual
    // spelling.
    const bool namedApart = part.label != part.file;
    switch (part.state) {
        case PartState::Missing:
            return line + "missing";
        case PartState::Misplaced:
            return line + "missing here, but found in " + PrintableWhole(part.elsewhere);
        case PartState::NotAFile:
            return line + "missing: " + PrintableWhole(part.file) + " here is not a file";
        case PartState::Unreadable:
            return line + "found" + (namedApart ? ": " + PrintableWhole(part.file) : "") +
                   ", but it cannot be read";
        case PartState::Found:
            break;
    }
    line += "found";
    if (namedApart) {
        line += ": " + PrintableWhole(part.file);
    }
    if (part.image) {
        switch (part.image->kind) {
            case ImageKind::Versioned:
                line += ", version " + part.image->version.Text();
                break;
            case ImageKind::NoVersion:
                line += ", with no version resource";
                break;
            case ImageKind::NotPe:
                line += ", but it is not a program file";
                break;
        }
    }
    return line;
}

// "    what: text", wrapped at blanks to the width of a console window, the
// lines after the first indented under the text.
std::string Note(std::string_view what, std::string_view text) {
    // The head is four blanks, the word and ": "; later lines are indented by as many blanks, 13
    // for "warning".
    const std::string head = "    " + std::string(what) + ": ";
    const std::string indent(head.size(), ' ');
    std::string out = head;
    std::size_t column = head.size();
    bool first = true;
    while (!text.empty()) {
        // With no blank left, the rest of the text is one word, and remove_prefix is capped at the
        // text's size. A run of blanks yields empty words, each still adding a blank.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // At column 75, a five-letter word would end at 81, past 79, so it starts a new line at
        // column 13. A word longer than a line is never broken, and the first word always stays on
        // the head line.
        if (!first && column + 1 + word.size() > kLineWidth) {
            out += '\n' + indent;
            column = indent.size();
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + '\n';
}

void WriteFindings(std::ostream& out, const DoctorReport& report, const std::string& part) {
    // Findings print in the order they were added, under whichever part name they carry.
    for (const DoctorFinding& finding : report.findings) {
        if (finding.part == part) {
            out << Note("warning", PrintableWhole(finding.message))
                << Note("fix", PrintableWhole(finding.fix));
        }
    }
}

std::string Summary(const DoctorReport& report) {
    // For example, 1 missing and 2 warnings give "1 part missing or unusable, 2 warnings".
    const int missing = report.Missing();
    const int warnings = report.Warnings();
    if (missing == 0 && warnings == 0) {
        return "all is well: everything Ostrelle needs is in place";
    }
    std::string text;
    if (missing > 0) {
        text =
            std::to_string(missing) + (missing == 1 ? " part" : " parts") + " missing or unusable";
    }
    if (warnings > 0) {
        text += (text.empty() ? "" : ", ") + std::to_string(warnings) +
                (warnings == 1 ? " warning" : " warnings");
    }
    return text;
}

// JSON report ------------------------------------------------------------

const char* StateName(PartState state) {
    switch (state) {
        case PartState::Found:
            return "found";
        case PartState::Missing:
            return "missing";
        case PartState::Misplaced:
            return "misplaced";
        case PartState::NotAFile:
            return "not-a-file";
        case PartState::Unreadable:
            // Unreadable leaves the switch so that every path returns a name.
            break;
    }
    return "unreadable";
}

std::string JsonOrNull(const std::string& text) {
    // Empty text stands for no value and becomes null.
    return text.empty() ? "null" : JsonString(text);
}

// Another JSON document inside this one, indented one level deeper.
std::string Nested(const std::string& json) {
    // Two blanks after each inner newline except the last indent the nested document to the depth
    // of its key; trailing newlines are dropped so the caller can follow with a comma.
    std::string out;
    for (std::size_t at = 0; at < json.size(); ++at) {
        out += json[at];
        if (json[at] == '\n' && at + 1 < json.size()) {
            out += "  ";
        }
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

std::string PartJson(const PartReport& part) {
    std::string image = "null";
    std::string version = "null";
    if (part.image) {
        // Versioned and NoVersion images both count as "pe"; a version string is given only for
        // Versioned.
        image = part.image->kind == ImageKind::NotPe ? "\"not-pe\"" : "\"pe\"";
        if (part.image->kind == ImageKind::Versioned) {
            version = JsonString(part.image->version.Text());
        }
    }
    return "{\"part\": " + JsonString(part.part) + ", \"name\": " + JsonString(part.label) +
           ", \"state\": \"" + StateName(part.state) + "\", \"file\": " + JsonOrNull(part.file) +
           ", \"elsewhere\": " + JsonOrNull(part.elsewhere) + ", \"image\": " + image +
           ", \"version\": " + version + ", \"fix\": " + JsonOrNull(part.fix) + "}";
}

}  // namespace

int DoctorReport::Missing() const {
    // A folder that cannot be read counts as one missing part, so ExitStatus gives 2.
    if (!folderError.empty()) {
        return 1;
    }
    // Misplaced, NotAFile and Unreadable parts count too, not only Missing ones.
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const PartReport& part) {
        return part.state != PartState::Found;
    }));
}

int DoctorReport::Warnings() const {
    // Warnings from the configuration check count along with the doctor's own findings.
    return static_cast<int>(findings.size()) + (check ? check->Count(Severity::Warning) : 0);
}

int DoctorReport::ExitStatus() const {
    // 2 when anything is missing or unusable, otherwise 1 when there is any warning, otherwise 0.
    return Missing() > 0 ? 2 : Warnings() > 0 ? 1 : 0;
}

DoctorReport Diagnose(const fs::path& folder, std::string_view toolVersion) {
    return Doctor(folder, toolVersion).Run();
}

std::string FormatDoctor(const DoctorReport& report) {
    std::ostringstream out;
    out << "ostrelle " << report.toolVersion << " doctor: " << PrintableWhole(report.folder)
        << "\n\n";
    // With a folder error, only the error and a fix are printed, with no parts and no summary.
    if (!report.folderError.empty()) {
        out << "cannot look into this folder: " << report.folderError << '\n'
            << Note("fix", std::string("name the game folder, the one that holds ") + kGame +
                               ": ostrelle doctor \"GAME FOLDER\"");
        return out.str();
    }
    for (const PartReport& part : report.parts) {
        out << PartLine(part) << '\n';
        if (!part.fix.empty()) {
            out << Note("fix", PrintableWhole(part.fix));
        }
        // Each part's findings follow its line and fix, so a warning appears under the part it
        // concerns.
        WriteFindings(out, report, part.part);
    }
    if (report.hostLog) {
        const HostLog& log = *report.hostLog;
        out << Column(PrintableWhole(log.file));
        if (!log.readable) {
            out << "cannot be read\n";
        } else if (log.failureLine == 0) {
            out << "no failure reported\n";
        } else {
            out << "line " << log.failureLine << " reports a failure:\n"
                << "    " << Printable(log.failureText) << '\n';
        }
        WriteFindings(out, report, "hostLog");
    } else {
        out << Column(kHostLog) << "none yet: Script Hook RDR2 has not run in this folder\n";
    }
    if (report.check) {
        out << "\n"
            << kConfiguration << ", as the module reads it:\n"
            << FormatReport(*report.check);
    } else if (!report.checkError.empty()) {
        out << "\n" << kConfiguration << ": " << report.checkError << '\n';
    }
    out << '\n' << Summary(report) << '\n';
    return out.str();
}

std::string FormatDoctorJson(const DoctorReport& report) {
    std::ostringstream out;
    out << "{\n  \"folder\": " << JsonString(report.folder) << ",\n";
    out << "  \"ostrelleVersion\": " << JsonString(report.toolVersion) << ",\n";
    if (!report.folderError.empty()) {
        // With a folder error the JSON holds only folder, version, error and exit status, with no
        // parts.
        out << "  \"error\": " << JsonString(report.folderError) << ",\n";
        out << "  \"exitStatus\": " << report.ExitStatus() << "\n}\n";
        return out.str();
    }
    out << "  \"parts\": [";
    for (std::size_t i = 0; i < report.parts.size(); ++i) {
        out << (i == 0 ? "\n    " : ",\n    ") << PartJson(report.parts[i]);
    }
    out << "\n  ],\n  \"hostLog\": ";
    if (!report.hostLog) {
        out << "null";
    } else {
        const HostLog& log = *report.hostLog;
        out << "{\"file\": " << JsonString(log.file)
            << ", \"readable\": " << (log.readable ? "true" : "false") << ", \"failure\": ";
        if (log.failureLine == 0) {
            out << "null}";
        } else {
            out << "{\"line\": " << log.failureLine << ", \"text\": " << JsonString(log.failureText)
                << "}}";
        }
    }
    out << ",\n  \"findings\": [";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const DoctorFinding& finding = report.findings[i];
        // Every finding here is a warning, so its severity is written as a constant.
        out << (i == 0 ? "\n" : ",\n") << "    {\"part\": " << JsonString(finding.part)
            << ", \"severity\": \"warning\", \"code\": " << JsonString(finding.code)
            << ", \"message\": " << JsonString(finding.message)
            << ", \"fix\": " << JsonString(finding.fix) << "}";
    }
    // With no findings the bracket closes right after the opening one, giving "[]".
    out << (report.findings.empty() ? "],\n" : "\n  ],\n");
    out << "  \"check\": ";
    if (report.check) {
        out << Nested(FormatReportJson(*report.check));
    } else if (!report.checkError.empty()) {
        // parts.back() is the configuration part, since Parts() lists it last.
        const PartReport& ini = report.parts.back();
        out << Nested(FormatErrorJson(ini.file, report.checkError));
    } else {
        out << "null";
    }
    out << ",\n  \"missing\": " << report.Missing() << ",\n";
    out << "  \"warnings\": " << report.Warnings() << ",\n";
    out << "  \"exitStatus\": " << report.ExitStatus() << "\n}\n";
    return out.str();
}

}  // namespace ostrelle::tool
