#include "fileops/verify_files.h"

#include <sys/stat.h>

#include <optional>
#include <span>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "fileops/decrypted_head.h"
#include "fileops/note_file.h"
#include "fileops/type_check.h"
#include "os/path_helpers.h"

namespace nyx {
namespace {

// The name batch decryption gives the plain file: "report.cqs.nyx" -> "report.pdf".
std::string PlainFileName(const std::string& container_name) {
    const std::string stripped = StripLastExtension(container_name);
    const std::string ext = ExtensionOf(stripped);
    return FileNameWithoutExt(stripped) + (ext == ".noext" ? std::string() : Rot13(ext));
}

Verification Say(Verdict verdict, Phrase said) {
    Verification v;
    v.verdict = verdict;
    v.line = said.English();
    v.said = std::move(said);
    return v;
}

Phrase Shown(const std::string& found) {
    return found.empty() || found == "application/octet-stream" ? Phrase("data of no known type")
                                                                : Phrase::Plain(found);
}

Verification VerifyNote(const std::string& path, const Secret& password) {
    struct Silent final : IReporter {
        void Report(const Message&) override {}
    } silent;
    const std::string name = FileNamePart(path);
    OpenedNote note;
    try {
        note = OpenNote(
            path, password, [](std::u16string_view) {}, silent);
    } catch (const EReadError&) {
        note.empty = true;
    }
    if (note.empty) {
        return Say(Verdict::kRefused, Phrase("Error: [%1] is too short to be a note.", name));
    }
    if (!note.well_formed) {
        return Say(
            Verdict::kWrong,
            Phrase("WARNING: [%1] does not open with this password: its text is not valid.", name));
    }
    return Say(Verdict::kOpens, Phrase("[%1] opens with this password (a note).", name));
}

Verification VerifyContainer(const std::string& path, const Secret& password, bool hidden) {
    const std::string name = FileNamePart(path);
    TFileStream file(path, FileMode::Read, {.regular_only = true});
    if (file.Size() == 0) return Say(Verdict::kRefused, Phrase("Error: [%1] is empty.", name));
    std::string container_name = FileNamePart(path);
    std::optional<ContainerLayout> layout;
    if (hidden) {
        // The trailer decides: a name block that decrypts to a container name under this
        // password (unrelated bytes do that about once in four billion files).
        const std::optional<StoredName> stored = ReadNameTrailer(file, password);
        if (!stored || stored->trailer <= 13 || !IsSafeRestoredName(stored->name)) {
            return Say(Verdict::kWrong, Phrase("WARNING: [%1] does not open with this password: "
                                               "its hidden name does not match.",
                                               name));
        }
        layout = ReadContainerLayout(file, password, TrailerRule::kRecognise, stored->name);
        if (!layout || layout->trailer == 0) {
            return Say(Verdict::kRefused,
                       Phrase("Error: [%1] is too short to be an encrypted file.", name));
        }
        return Say(
            Verdict::kOpens,
            Phrase("[%1] opens with this password (its hidden name is [%2]).", name, stored->name));
    }
    layout = ReadContainerLayout(file, password, TrailerRule::kRecognise, container_name);
    if (!layout) {
        return Say(Verdict::kRefused,
                   Phrase("Error: [%1] is too short to be an encrypted file.", name));
    }
    if (layout->trailer != 0) {
        return Say(Verdict::kOpens,
                   Phrase("[%1] opens with this password (its name trailer matches).", name));
    }
    const Secret head = DecryptedHead(file, *layout, password, kTypeCheckBytes);
    const TypeCheck check =
        JudgeType(PlainFileName(container_name), std::span(head.bytes(), head.size()),
                  layout->CiphertextLength());
    switch (check.judgement) {
        case TypeJudgement::kOfItsType:
            return Say(Verdict::kOpens,
                       Phrase("[%1] opens with this password (%2).", name,
                              check.expected.empty() ? check.found : check.expected));
        case TypeJudgement::kNotItsType:
            return Say(Verdict::kWrong,
                       Phrase("WARNING: [%1] does not open with this password: it decrypts to "
                              "%2, not to a %3 file.",
                              name, Shown(check.found), check.expected));
        case TypeJudgement::kUnlikely:
            return Say(Verdict::kWrong,
                       Phrase("WARNING: [%1] probably does not open with this password: it "
                              "decrypts to %2, not to text.",
                              name, Shown(check.found)));
        case TypeJudgement::kCannotTell:
            break;
    }
    return Say(Verdict::kCannotTell,
               Phrase("Note: [%1] cannot be told: it decrypts to %2, as it would under any "
                      "password.",
                      name, Shown(check.found)));
}

}  // namespace

Verification VerifyFile(const std::string& path, const Secret& password, bool hide_names) {
    const std::string name = FileNamePart(path);
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
        return Say(Verdict::kRefused, Phrase("Error: [%1] is not a file.", name));
    }
    try {
        if (hide_names && IsBracedName(path)) return VerifyContainer(path, password, true);
        if (IsContainerName(path)) return VerifyNote(path, password);
        if (ExtensionOf(path) == ".nyx") return VerifyContainer(path, password, false);
    } catch (const EStreamError& e) {
        return Say(Verdict::kRefused,
                   Phrase("Error: [%1] could not be read: %2", name, PhraseOf(e)));
    }
    Verification none = Say(
        Verdict::kRefused,
        IsBracedName(path) && !hide_names
            ? Phrase("Error: [%1] is not an encrypted file (give --hide-names for hidden names).",
                     name)
            : Phrase("Error: [%1] is not an encrypted file.", name));
    none.no_container = true;
    return none;
}

VerifyCounts VerifyFiles(const std::vector<std::string>& files,
                         const std::vector<bool>& quiet_refusals, const Secret& password,
                         bool hide_names, IReporter& reporter) {
    VerifyCounts counts;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (reporter.StopRequested()) throw EOperationStopped();
        const Verification v = VerifyFile(files[i], password, hide_names);
        switch (v.verdict) {
            case Verdict::kOpens:
                ++counts.opens;
                reporter.Information(v.said);
                break;
            case Verdict::kWrong:
                ++counts.wrong;
                reporter.Warning(v.said);
                break;
            case Verdict::kCannotTell:
                ++counts.cannot_tell;
                reporter.Note(v.said);
                break;
            case Verdict::kRefused:
                if (v.no_container && i < quiet_refusals.size() && quiet_refusals[i]) break;
                ++counts.refused;
                reporter.Error(v.said);
                break;
        }
    }
    std::vector<Phrase> said{Phrase("%1 open", counts.opens), Phrase("%1 wrong", counts.wrong),
                             Phrase("%1 cannot be told", counts.cannot_tell)};
    if (counts.refused > 0) said.push_back(Phrase("%1 refused", counts.refused));
    reporter.Information(Phrase::Joined(std::move(said), ", "));
    return counts;
}

}  // namespace nyx
