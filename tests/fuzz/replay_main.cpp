// The replay of a fuzz target in the normal tests: every input kept in the
// target's folder (seeds and the inputs of faults found), then mutations of
// them made by a fixed random stream, so every run tries the same inputs.
//
//   replay_<name> <folder> [mutations]
//
// A broken promise or a sanitizer report ends the program, which fails the
// test; the input that did it is written to "<program>-failing-input" in the
// working folder.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace
{

// The input being run, written out when the program dies on it.
QByteArray g_keepPath;
const QByteArray* g_current = nullptr;

void KeepCurrentInput()
{
    if (!g_current) return;
    const int fd = ::open(g_keepPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const auto written = ::write(fd, g_current->constData(), size_t(g_current->size()));
    ::close(fd);
    std::fprintf(stderr, "the input is in %s\n", g_keepPath.constData());
}

void Died(int signal)
{
    KeepCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Pieces that the parsers treat specially, spliced into the mutations.
const char* const kTokens[] = {
    "'", "''", "\"", "[", "]", "#", "{", "}", "(", ")", ",", ";", "@", "%", "*", "?", "\\",
    "=", "<>", "-", ".", ":", "/", "\r\n", "\n", " ", "0", "9", "-2147483648",
    "99999999999999999999", "1e308", "0.5", "AND", "OR", "NOT", "NULL", "LIKE", "SELECT",
    "FROM", "WHERE", "IN", "BETWEEN", "[", "\xC8\x98", "\xFF", "dd.mm.yyyy", "#,##0.00",
};

QByteArray Mutate(const QByteArray& input, const std::vector<QByteArray>& corpus,
                  QRandomGenerator& random)
{
    QByteArray m = input;
    const int steps = 1 + int(random.bounded(6));
    for (int s = 0; s < steps; ++s) {
        const int at = m.isEmpty() ? 0 : int(random.bounded(m.size() + 1));
        switch (random.bounded(8)) {
        case 0: // a byte changed
        case 1:
            if (!m.isEmpty()) m[std::min<int>(at, int(m.size() - 1))] = char(random.bounded(256));
            break;
        case 2: // a bit flipped
            if (!m.isEmpty()) m[std::min<int>(at, int(m.size() - 1))] ^= char(1 << random.bounded(8));
            break;
        case 3: // a piece cut out
            m.remove(at, 1 + int(random.bounded(16)));
            break;
        case 4: // a piece repeated
            if (!m.isEmpty()) {
                const int from = int(random.bounded(m.size()));
                m.insert(at, m.mid(from, 1 + int(random.bounded(32))));
            }
            break;
        case 5: // a token put in
            m.insert(at, kTokens[random.bounded(int(std::size(kTokens)))]);
            break;
        case 6: { // a piece of another input
            const QByteArray& other = corpus[random.bounded(int(corpus.size()))];
            if (!other.isEmpty()) {
                const int from = int(random.bounded(other.size()));
                m.insert(at, other.mid(from, 1 + int(random.bounded(64))));
            }
            break;
        }
        default: // cut short
            m.truncate(at);
            break;
        }
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [mutations]\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int mutations = argc > 2 ? std::atoi(argv[2]) : 3000;
    std::vector<QByteArray> corpus;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (f.open(QIODevice::ReadOnly)) corpus.push_back(f.readAll());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", argv[1]);
        return 2;
    }

    // Targets may change the working folder; the failing input stays here.
    g_keepPath = QDir::current()
                     .absoluteFilePath(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                                       QStringLiteral("-failing-input"))
                     .toLocal8Bit();
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, Died);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(KeepCurrentInput);
    qint64 slowest = 0;
    auto run = [&](const QByteArray& input) {
        g_current = &input;
        QElapsedTimer t;
        t.start();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                               size_t(input.size()));
        slowest = std::max(slowest, t.elapsed());
        g_current = nullptr;
    };
    for (const QByteArray& input : corpus)
        run(input);
    QRandomGenerator random(20261212);
    for (int i = 0; i < mutations; ++i)
        run(Mutate(corpus[random.bounded(int(corpus.size()))], corpus, random));
    std::printf("%zu inputs and %d mutations, the slowest %lld ms\n", corpus.size(), mutations,
                slowest);
    return 0;
}
