#include "cli/OutputPlan.h"

#include "cli/CliError.h"
#include "cli/Notes.h"
#include "cli/StandardStream.h"
#include "document/SprStore.h"
#include "exchange/FramesFolder.h"
#include "imageio/ByteSink.h"
#include "imageio/ImageError.h"
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Whether anything stands at path, a dangling symbolic link too.
bool isPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// The path a file would have once written, for telling two outputs apart before either exists.
fs::path plannedLocation(const std::string& path) {
    std::error_code error;
    const fs::path location = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::absolute(path).lexically_normal() : location;
}

std::size_t setFileSize(const SprStore& store) {
    std::size_t size = 2 + 4 * std::size_t(PALETTE_SIZE);
    for (int i = 0; i <= store.lastIndex; ++i)
        size += 16 + store.records[std::size_t(i)].pixels.size();
    return size;
}

// The folder that a file at path is made in, or that the missing folder at path is made under.
fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The nearest folder at or above path that is there: where making path would begin.
fs::path nearestPresent(fs::path path) {
    while (!isPresent(path) && path.has_relative_path() && path != folderOf(path))
        path = folderOf(path);
    return path;
}

// A folder that is there and takes new files, as a write of output into it needs; CliError
// (could not write) otherwise, the failure the write itself would end with.
void checkWritableFolder(const fs::path& folder, const std::string& output) {
    std::error_code error;
    if (!isPresent(folder))
        throw CliError(ExitStatus::writeFailed,
                       describeFileError(CFileException(CFileException::folderNotFound, output)));
    if (!fs::is_directory(folder, error))
        failWrite(output, folder.string() + " is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int cause = errno;
        throw CliError(
            ExitStatus::writeFailed,
            describeFileError(CFileException(writeFailureCause(cause, output), output, cause)));
    }
}

// An output that an unfinished save left torn is not written over, --force or not: the copy of
// what it held before is all that is left of it, and the user decides what becomes of it.
void checkNoKeptCopy(const std::string& output) {
    const std::string copy = keptCopyOf(output);
    if (!copy.empty())
        failWrite(output, unfinishedSaveText(copy) +
                              " (copy it over the file to put it back, or remove it, before "
                              "this file is written)");
}

std::string byteCount(std::size_t size) {
    return std::to_string(size) + " bytes";
}

// A frames folder that is there, which only --force writes into.
[[noreturn]] void failFolderExists(const std::string& folder) {
    failUsage(folder + ": already exists (--force replaces the export's files in it)");
}

// Runs a step of writing a frames folder, its failure reported as a failed write.
template <typename Step> auto folderStep(const std::string& folder, const Step& step) {
    try {
        return step();
    } catch (const CFileException& error) {
        if (error.m_cause == CFileException::alreadyExists)
            failFolderExists(folder);
        throw CliError(ExitStatus::writeFailed, describeFileError(error));
    }
}

} // namespace

// Standard input is no file that an output could write over.
OutputPlan::OutputPlan(std::vector<std::string> inputs, bool force, bool dryRun)
    : m_inputs(std::move(inputs)), m_force(force), m_dryRun(dryRun) {
    std::erase(m_inputs, STANDARD_STREAM);
}

void OutputPlan::add(const std::string& path, std::string size,
                     std::function<void(const std::string&)> write) {
    Output output{path, std::move(size), std::move(write)};
    const bool taken = isStandardStream(path)
                           ? m_standardOutput.has_value()
                           : !m_locations.insert(plannedLocation(path).string()).second;
    if (taken)
        failUsage(outputName(path) + ": named as two outputs");
    if (isStandardStream(path))
        m_standardOutput = std::move(output);
    else
        m_outputs.push_back(std::move(output));
}

void OutputPlan::addFile(const std::string& path, std::vector<BYTE> bytes) {
    const std::size_t size = bytes.size();
    addStream(path, byteCount(size),
              [bytes = std::move(bytes)](ByteSink& sink) { sink.write(bytes); });
}

void OutputPlan::addStream(const std::string& path, std::string size,
                           std::function<void(ByteSink&)> write) {
    add(path, std::move(size), [write = std::move(write)](const std::string& target) {
        if (isStandardStream(target)) {
            std::fflush(stdout);
            DescriptorSink sink(STDOUT_FILENO, outputName(target));
            return write(sink);
        }
        CMirrorFile file(target);
        FileSink sink(file);
        write(sink);
        file.Close();
    });
}

void OutputPlan::addSet(const std::string& path, const SprStore& store) {
    add(path, byteCount(setFileSize(store)),
        [&store](const std::string& target) { store.Write(target); });
}

// What the save would do, as CMirrorFile decides it: the links followed, and a file that is
// there written in place where its folder takes no new file.
void OutputPlan::check(const Output& output) const {
    if (isPresent(output.path)) {
        for (const std::string& input : m_inputs)
            if (sameFile(output.path, input))
                failUsage(output.path + ": is an input of this command; it is never written over");
        checkNoKeptCopy(output.path);
    }
    switch (const CFileException::Cause refusal = saveRefusal(output.path, savePolicy())) {
    case CFileException::none:
        return;
    case CFileException::alreadyExists:
        failExists(output.path);
    case CFileException::readOnly:
        failWrite(output.path, "read-only file (--force replaces it)");
    default:
        throw CliError(ExitStatus::writeFailed,
                       describeFileError(CFileException(refusal, output.path)));
    }
}

// Without --force an output is created in one step that fails when its name is taken, so that
// a file made after the check is not replaced either.
SavePolicy OutputPlan::savePolicy() const {
    return m_force ? SavePolicy::replaceReadOnly : SavePolicy::keepExisting;
}

std::vector<std::string> OutputPlan::folderFiles() const {
    std::vector<std::string> names;
    for (const Output& output : m_outputs)
        names.push_back(fs::path(output.path).filename().string());
    return names;
}

// The folder's files are put in place in one step, so they need no check of their own; what
// matters is what stands at its path, what in it the export replaces, and that the folder it is
// made in takes the hidden one beside it.
void OutputPlan::checkFolder() const {
    const fs::path location = folderLocation(m_folder);
    if (isPresent(m_folder)) {
        std::error_code error;
        if (!fs::is_directory(m_folder, error))
            failWrite(m_folder, "is not a folder");
        for (const std::string& entry : ownedEntries(location, folderFiles()))
            for (const std::string& input : m_inputs)
                if (sameFile(location / entry, input))
                    failUsage((fs::path(m_folder) / entry).string() +
                              ": is an input of this command; it is never written over");
        if (!m_force)
            failFolderExists(m_folder);
        folderStep(m_folder, [&] { checkFramesFolder(location, m_folder, folderFiles()); });
    }
    checkWritableFolder(nearestPresent(location.parent_path()), m_folder);
}

void OutputPlan::report() const {
    if (isQuiet())
        return;
    if (!m_folder.empty())
        reportFolder();
    const auto list = [](const Output& output) {
        std::printf("would write %s (%s)\n", printable(outputName(output.path)).c_str(),
                    output.size.c_str());
    };
    std::for_each(m_outputs.begin(), m_outputs.end(), list);
    if (m_standardOutput)
        list(*m_standardOutput);
}

// A folder that is there is written into: besides the files written, listed as every output
// is, the frames of an earlier export that are not written again are removed.
void OutputPlan::reportFolder() const {
    if (!isPresent(m_folder)) {
        std::printf("would make folder %s\n", printable(m_folder).c_str());
        return;
    }
    std::printf("would write into folder %s\n", printable(m_folder).c_str());
    const std::vector<std::string> written = folderFiles();
    for (const std::string& entry : ownedEntries(folderLocation(m_folder), written))
        if (std::find(written.begin(), written.end(), entry) == written.end())
            std::printf("would remove %s\n",
                        printable((fs::path(m_folder) / entry).string()).c_str());
}

// A failure names the output, not the hidden place it was being written to.
void OutputPlan::write(const Output& output, const std::string& target) const {
    try {
        output.write(target);
    } catch (const CFileException& error) {
        if (error.m_cause == CFileException::alreadyExists)
            failExists(output.path);
        CFileException named = error;
        named.m_strFileName = outputName(output.path);
        throw CliError(ExitStatus::writeFailed, describeFileError(named));
    } catch (const ImageError& error) {
        throw CliError(ExitStatus::writeFailed, englishText(error));
    }
}

// What the folder replaced keeps of what the export does not own and could not move back is
// noted, never removed.
void OutputPlan::writeFolder() const {
    const std::vector<KeptEntries> kept = folderStep(m_folder, [&] {
        FramesFolder folder(m_folder);
        for (const Output& output : m_outputs)
            write(output, (folder.path() / fs::path(output.path).filename()).string());
        return folder.commit(m_force);
    });
    for (const KeptEntries& left : kept)
        note(left.folder + ": what could not be moved back into it is kept in " +
             left.keptIn.string());
}

void OutputPlan::commit() const {
    if (!m_folder.empty())
        checkFolder();
    else
        for (const Output& output : m_outputs)
            check(output);
    if (m_dryRun)
        return report();
    const ScopedSavePolicy policy(savePolicy());
    if (!m_folder.empty())
        return writeFolder();
    for (const Output& output : m_outputs)
        write(output, output.path);
    if (m_standardOutput)
        write(*m_standardOutput, m_standardOutput->path);
}
