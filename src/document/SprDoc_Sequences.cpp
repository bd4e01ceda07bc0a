// The set's named sequences: their steps, and the file beside the set's that keeps them, read
// by Open and written by the same Save as the set.

#include "document/SprDoc.h"

#include "exchange/ExchangeError.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

// The named sequences as a whole: the other side of a change of one of them, which is a few
// numbers a frame.
class SequencesStep final : public EditStep {
public:
    SequencesStep(int sprite, SprSequences sequences)
        : EditStep(sprite), m_sequences(std::move(sequences)) {}

    void Swap(CSprDoc& doc) override { std::swap(doc.m_sequences, m_sequences); }
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof *this + m_sequences.capacity() * sizeof(SprSequence);
        for (const SprSequence& sequence : m_sequences)
            bytes += sequence.name.capacity() + sequence.frames.capacity() * sizeof(SequenceFrame);
        return bytes;
    }
    bool ChangesSequencesOnly() const override { return true; }

private:
    SprSequences m_sequences;
};

const SprSequence* CSprDoc::findSequence(const std::string& name) const {
    const auto found = std::ranges::find(m_sequences, name, &SprSequence::name);
    return found == m_sequences.end() ? nullptr : &*found;
}

bool CSprDoc::storeSequence(SprSequence sequence) {
    const SprSequence* stored = findSequence(sequence.name);
    if (sequence.frames.empty() || sequence.name.empty() || (stored && *stored == sequence))
        return false;
    SprSequences after = m_sequences;
    if (stored)
        after[std::size_t(stored - m_sequences.data())] = std::move(sequence);
    else
        after.push_back(std::move(sequence));
    endStroke();
    commit(std::make_unique<SequencesStep>(m_nCurSprite, std::move(after)));
    changed({ChangeKind::Sequences, m_nCurSprite});
    return true;
}

bool CSprDoc::deleteSequence(const std::string& name) {
    if (!findSequence(name))
        return false;
    SprSequences after = m_sequences;
    std::erase_if(after, [&](const SprSequence& s) { return s.name == name; });
    endStroke();
    commit(std::make_unique<SequencesStep>(m_nCurSprite, std::move(after)));
    changed({ChangeKind::Sequences, m_nCurSprite});
    return true;
}

// The set is open whatever the file beside it holds; what could not be read is only named.
std::string CSprDoc::readSequencesBeside(const std::string& path) {
    m_sequences.clear();
    m_strSequencesFile.clear();
    m_strDamagedSequencesFile.clear();
    std::string unreadable;
    try {
        if (std::optional<SprSequences> read = readSequencesFile(path, m_nLastSprite + 1)) {
            m_sequences = std::move(*read);
            m_strSequencesFile = sequencesPathOf(path);
        }
        return {};
    } catch (const CFileException& error) {
        unreadable = error.GetErrorMessage();
    } catch (const ExchangeError& error) {
        unreadable = describe(error, textLanguage());
    }
    m_strDamagedSequencesFile = sequencesPathOf(path);
    return unreadable;
}

// Only a save that would write the sequences replaces the damaged file; one without sequences
// leaves it as it is.
bool CSprDoc::mayReplaceSequencesFile(const std::string& path) const {
    const std::string sidecar = sequencesPathOf(path);
    return m_sequences.empty() || sidecar != m_strDamagedSequencesFile ||
           AfxMessageBox(AfxFormatString(IDS_SEQUENCES_REPLACE_DAMAGED, {sidecar}),
                         MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The sequences go to their temporary first and take the place of their file only once the set
// has taken the place of its own, so that a failed save leaves both files as they were.
void CSprDoc::writeSetFiles(const SpritePixels& pixels, const std::string& path) {
    const std::string sidecar = sequencesPathOf(path);
    std::unique_ptr<CMirrorFile> sequences;
    if (!m_sequences.empty()) {
        const std::vector<BYTE> bytes = sequencesFileBytes(m_sequences);
        sequences = std::make_unique<CMirrorFile>(sidecar);
        sequences->Write(bytes.data(), bytes.size());
    }
    m_store.Write(path, pixels);
    if (sequences) {
        sequences->Close();
        m_strSequencesFile = sidecar;
        if (m_strDamagedSequencesFile == sidecar)
            m_strDamagedSequencesFile.clear();
        return;
    }
    if (m_strSequencesFile != sidecar)
        return; // a file there is none of the set's
    std::error_code error;
    if (!std::filesystem::remove(sidecar, error) && error)
        throw CFileException(writeFailureCause(error.value(), sidecar), sidecar, error.value());
    m_strSequencesFile.clear();
}
