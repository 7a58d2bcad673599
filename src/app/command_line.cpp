/*
 * Turns the program's arguments into a CommandLine with Qt's parser. Help, version, --export-pack
 * and every refusal set exit_status and return early; refusals set status 2. Otherwise the result
 * carries the checked scale, the phone settings and an optional pack read from a file. raw_value
 * recovers the pack file name's original bytes. apply_scale folds the chosen scale into
 * QT_SCALE_FACTOR, so it must run before Qt reads that variable.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <string>

namespace qf {

namespace {

// The status for bad usage and for a refused pack.
constexpr int kUsageError = 2;

// Flushes at once, so this text keeps its order with any other output that follows.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// An option's value as the system gave it: a file name is bytes, and one that is not UTF-8 would not
// survive the trip through text. The parser's own value where no argument gives it.
std::string raw_value(int argc, char** argv, const QString& name, const QString& value) {
    // Starts from the parser's decoded value and replaces it only with an argument whose option
    // name and value both match. A later match overwrites an earlier one, so the last occurrence
    // wins, as with the parser's own value.
    std::string found = value.toLocal8Bit().toStdString();
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Nothing after "--" is an option.
        if (arg == QStringLiteral("--")) {
            break;
        }
        // Both dash forms count, matching the parser's single-dash word mode.
        const bool named = arg == "--" + name || arg == "-" + name;
        if (named && i + 1 < argc && QString::fromLocal8Bit(argv[i + 1]) == value) {
            // The pre-increment skips the value, so it is not read again as an option.
            found = argv[++i];
        } else if (const QString joined = "--" + name + "=";
                   arg.startsWith(joined) && arg.mid(joined.size()) == value) {
            // Skips the prefix's bytes in the raw argument: "--pack=x.toml" skips 7 bytes and
            // leaves "x.toml".
            found = argv[i] + joined.toLocal8Bit().size();
        }
    }
    return found;
}

}  // namespace

CommandLine read_command_line(int argc, char** argv) {
    // The parser names the program in its usage line from the application's arguments.
    int core_argc = argc;
    // A core application is needed for arguments() and the application name. It is destroyed when
    // this function returns, so the caller can make its own application afterwards.
    const QCoreApplication core(core_argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(QUILLFRAY_PROGRAM));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLFRAY_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillfray! - a quiz show about Hamlet for one to three players on one keyboard.\n"
                       "Keys: 1 to 3 choose, q b p buzz, 1 to 4 answer, Escape quits."));
    // Qt's own one-dash options (-platform NAME) read as long options, not as bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Draw the board FACTOR times larger, from 1 to 4 (for example 2 "
                                                  "on a projector, or 1.5)."),
                                   QStringLiteral("FACTOR"), QStringLiteral("1"));
    parser.addOption(scale);
    const QCommandLineOption export_pack(QStringLiteral("export-pack"),
                                         QStringLiteral("Print the built-in questions as a question pack: a TOML file "
                                                        "to change into your own."));
    parser.addOption(export_pack);
    const QCommandLineOption pack(
        QStringLiteral("pack"),
        QStringLiteral("Play with the questions of the pack FILE, or - for standard input (see "
                       "--export-pack)."),
        QStringLiteral("FILE"));
    parser.addOption(pack);
    const QCommandLineOption phones(QStringLiteral("phones"),
                                    QStringLiteral("Let players buzz from their phones: serve a page on the local "
                                                   "network and show its QR code beside the board."));
    // The port always has a text, by default kDefaultPhonePort, so it is checked later even
    // without --phones.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The port of the phones' page, from 1 to 65535."), QStringLiteral("N"),
                                  QString::number(kDefaultPhonePort));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("The address the phones' page listens on (default: every "
                                                   "interface; 127.0.0.1 for this machine only)."),
                                    QStringLiteral("ADDRESS"));
    parser.addOptions({phones, port, listen});
    // Taken by the toolkit itself when the application is made.
    QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("NAME"));
    platform.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(platform);

    CommandLine result;
    // Prints the reason, then the full help, to standard error and returns the result with the
    // usage status.
    const auto refuse = [&](const QString& why) {
        print(stderr, QStringLiteral("%1: %2\n\n").arg(QCoreApplication::applicationName(), why));
        print(stderr, parser.helpText());
        result.exit_status = kUsageError;
        return result;
    };
    if (!parser.parse(QCoreApplication::arguments())) {
        return refuse(parser.errorText());
    }
    // --help-all is checked by name as well.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        result.exit_status = 0;
        return result;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        result.exit_status = 0;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    }
    // The scale must parse and be finite and within the limits: "1.5" passes, while "5", "nan" and
    // "inf" are refused.
    bool number = false;
    const QString factor = parser.value(scale);
    result.scale = factor.toDouble(&number);
    if (!number || !std::isfinite(result.scale) || result.scale < kMinScale || result.scale > kMaxScale) {
        return refuse(QStringLiteral("--scale takes a number from 1 to 4, such as 2 or 1.5, not '%1'.").arg(factor));
    }
    result.phones = parser.isSet(phones);
    // --port or --listen without --phones is refused, even when set to valid values.
    if (!result.phones && (parser.isSet(port) || parser.isSet(listen))) {
        return refuse(QStringLiteral("--port and --listen go with --phones."));
    }
    // Only an explicit bad value fails here, because the default text always parses.
    const QString port_text = parser.value(port);
    result.port = port_text.toInt(&number);
    if (!number || result.port < 1 || result.port > 65535) {
        return refuse(QStringLiteral("--port takes a whole number from 1 to 65535, not '%1'.").arg(port_text));
    }
    // An empty string when --listen is not given.
    result.listen = parser.value(listen).toStdString();
    // Checked before --pack, so --export-pack wins when both are given; the pack text goes out
    // unchanged as bytes.
    if (parser.isSet(export_pack)) {
        const std::string text = packs::export_pack(content::built_in_banks(), "Hamlet");
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        result.exit_status = 0;
        return result;
    }
    if (parser.isSet(pack)) {
        // The file name keeps the bytes the system gave, even when they are not UTF-8.
        const std::string file = raw_value(argc, argv, QStringLiteral("pack"), parser.value(pack));
        packs::ReadResult read = packs::read_pack_file(file);
        // Each problem is printed on a line of its own, without the usage, and the status is 2.
        if (!read.pack) {
            // A pack's mistakes are the writer's to fix, one line each; the usage would only bury them.
            for (const auto& problem : packs::describe_all(read, file)) {
                const std::string line = problem + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
            }
            result.exit_status = kUsageError;
            return result;
        }
        result.pack = std::move(read.pack);
    }
    return result;
}

// A factor of 1 leaves the environment untouched, including any factor already set there.
void apply_scale(double factor) {
    if (factor == 1.0) {
        return;
    }
    // Qt draws text and lines at device resolution under its scale factor: sharp, not a stretched bitmap.
    // A factor the user set already (a HiDPI desktop) is kept and multiplied.
    bool set = false;
    // A positive number already in the variable is multiplied: 1.25 with --scale 2 gives 2.5. An
    // unset, unparsable or non-positive value is replaced by the factor alone, written with up to
    // six significant digits.
    const double outer = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    const double total = set && outer > 0 ? outer * factor : factor;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(total, 'g', 6));
}

}  // namespace qf
