/*
 * Turns the program's arguments into a RunOptions and a choice of what to do next. readCommandLine
 * walks the arguments once, left to right, and sorts each into model file, option with a value, or
 * flag; setOption and setFlag then write straight into the caller's RunOptions. Bad input ends in
 * std::invalid_argument, which can leave the options filled by the arguments read before it. The
 * help text is a separate literal that shares nothing with the parsing code.
 */
#include "command_line.h"

#include <initializer_list>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quarvel {

// No code compares this text with the parser, so a new option, default or limit has to be entered
// here by hand, besides takesValue and setOption or setFlag.
std::string usageText()
{
    return
        "Usage: quarvel-fva [OPTION]... MODEL...\n"
        "Flux variability analysis of each MODEL (NAME.xml, NAME.xml.gz, NAME.json,\n"
        "NAME.json.gz or NAME.mat): the optimum of its objective is held at a\n"
        "percentage, and the smallest and largest flux of every reaction go to\n"
        "DIR/NAME.tsv, one row per reaction.\n"
        "\n"
        "Options:\n"
        "  --percent P       share of the optimum to hold, 0 to 100 (default 100)\n"
        "  --reactions LIST  reaction ids to analyse, separated by commas, or @FILE\n"
        "                    with one id per line (default: every reaction)\n"
        "  --solver NAME     glpk or clp (default: per model, the one measured faster\n"
        "                    for its size, as fva picks: CLP for the largest models)\n"
        "  --threads T       solver threads per process (default: the cores this\n"
        "                    process may use, shared among the MPI ranks on a node)\n"
        "  --loopless        loopless ranges (where this program is built with them)\n"
        "  --exact           certify every solved end for the model's own data, with\n"
        "                    an exact solve where the solver's basis does not hold\n"
        "  --conditions FILE FVA under each condition of a tab-separated table with the\n"
        "                    columns condition, reaction, lower, upper (a line per\n"
        "                    changed bound): DIR/NAME.CONDITION.tsv for each\n"
        "  --pfba-factor F   FVA among the flux vectors whose total absolute flux is\n"
        "                    at most F (>= 1) times its least at the held optimum\n"
        "  --out DIR         folder of the result files (default .)\n"
        "  --format F        tsv (default) or csv\n"
        "  --mat             also write DIR/NAME.mat with the fields of fva's result\n"
        "  --chunk N         reactions per piece of work shared out (default: chosen\n"
        "                    per model, from its size, the list and the ranks)\n"
        "  --raw-text        write ids and names as they are: without it, one that a\n"
        "                    spreadsheet would run as a formula (it starts with =, +,\n"
        "                    -, @, a tab or a carriage return) gets a ' in front\n"
        "  --held-objective  hold the objective as the bandmoor and bandwick plug-ins\n"
        "                    do (fvaheldobjective): the optimum rounded to 1e-6 toward\n"
        "                    the held row's looser side, then the percentage of it;\n"
        "                    --rounded-target is the same option by its older name\n"
        "  --force           replace results of other settings in DIR (without it,\n"
        "                    a run refuses to write over them, naming the setting)\n"
        "  --quiet           print only problems\n"
        "  --help            show this text; --version: the program's version\n"
        "\n"
        "Run under mpirun to share the work among ranks (rank 0 writes every file).\n"
        "Finished work is kept in DIR/.quarvel-fva/ as it goes: run the same command\n"
        "again after an interruption and it goes on where it stopped.\n"
        "Each table starts with comment lines (# name, value) saying what it was made\n"
        "from and how: read it with pandas.read_csv(FILE, sep='\\t', comment='#'),\n"
        "or in R with read.delim(FILE, comment.char='#').\n"
        "Exit status: 0 all models written, 1 a model could not be read or analysed\n"
        "(the others are written), 2 a bad command line or results of other settings\n"
        "in DIR, 3 the run was stopped.\n";
}

// Accepts a text only when strtod reads it to its last character: "90" gives 90, while "90%" stops
// at the percent sign and is refused.
static double numberValue(const std::string &option, const std::string &text)
{
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an ERANGE left from
    // earlier would refuse a good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // For an empty text, end already points at the terminator, so that case needs its own test.
    // strtod also reads "inf" and "nan"; isfinite turns both away, so callers need only check the
    // range.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw std::invalid_argument(option + " needs a number; '" + text + "' is not one.");
    return value;
}

// Works as numberValue does, but in base 10 and for whole numbers: "12.5" stops at the point and
// is refused.
static int countValue(const std::string &option, const std::string &text, int smallest)
{
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // The upper limit of 1000000000 fits a 32-bit int, so the cast below cannot change the value.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < smallest || value > 1000000000)
        throw std::invalid_argument(option + " needs a whole number of at least " +
                                    std::to_string(smallest) + "; '" + text + "' is not one.");
    return (int)value;
}

// Strips the carriage return too, which getline leaves at the end of a line from a file with
// Windows line ends. For " R1\r", first is 1 and last is 2, so two characters are kept: "R1".
static std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Yields the ids in the order written, repeats included. Whether they exist in a model is not
// checked here, since no model has been read yet.
static std::vector<std::string> reactionIds(const std::string &text)
{
    std::vector<std::string> ids;
    if (!text.empty() && text[0] == '@') {
        std::string path = text.substr(1);
        std::ifstream in(path);
        // Opening a folder as a stream can succeed on Linux, so the open test alone would not
        // catch one; the message tells the two cases apart.
        if (!in || std::filesystem::is_directory(path))
            throw std::invalid_argument("--reactions: cannot read the id list " + path +
                                        (in ? ": it is a folder." : "."));
        std::string line;
        while (std::getline(in, line))
            if (!trimmed(line).empty())
                ids.push_back(trimmed(line));
        // getline ends the loop on a read error just as at the end of the file. Without this test
        // a list cut short would pass as complete.
        if (in.bad())
            throw std::invalid_argument("--reactions: cannot read the id list " + path + " to its end.");
    } else {
        size_t start = 0;
        // With "R1, R2" (6 characters) the first comma is at 2, giving "R1" and start 3; no comma
        // follows, so the rest gives "R2" and start becomes 7, which ends the loop. Doubled or
        // trailing commas give empty pieces, which are skipped.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            std::string id = trimmed(text.substr(start, comma - start));
            if (!id.empty())
                ids.push_back(id);
            start = comma + 1;
        }
    }
    // An empty list must not go on from here, because listedColumns takes it to mean every column.
    if (ids.empty())
        throw std::invalid_argument("--reactions names no reaction.");
    return ids;
}

// Stores one checked value; an option given twice keeps the later value, and a second --reactions
// replaces the first list. A name that matches no branch is ignored without a message, so the
// branches must cover the names in takesValue.
static void setOption(const std::string &option, const std::string &value, RunOptions &options)
{
    if (option == "--percent") {
        options.percent = numberValue(option, value);
        if (options.percent < 0 || options.percent > 100)
            throw std::invalid_argument("--percent must be from 0 to 100; it is " + value + ".");
    } else if (option == "--threads") {
        options.threads = countValue(option, value, 1);
    } else if (option == "--chunk") {
        options.chunkReactions = countValue(option, value, 1);
    } else if (option == "--out") {
        if (value.empty())
            throw std::invalid_argument("--out needs a folder.");
        options.outDir = value;
    } else if (option == "--format") {
        if (value != "tsv" && value != "csv")
            throw std::invalid_argument("--format must be tsv or csv; it is '" + value + "'.");
        options.format = value;
    } else if (option == "--solver") {
        if (value != "glpk" && value != "clp")
            throw std::invalid_argument("--solver must be glpk or clp; it is '" + value + "'.");
        options.solver = value;
    } else if (option == "--reactions") {
        options.reactions = reactionIds(value);
    } else if (option == "--conditions") {
        if (value.empty())
            throw std::invalid_argument("--conditions needs a table file.");
        options.conditionsFile = value;
    } else if (option == "--pfba-factor") {
        options.pfbaFactor = numberValue(option, value);
        if (!(options.pfbaFactor >= 1))
            throw std::invalid_argument("--pfba-factor must be at least 1; it is " + value + ".");
    }
}

// Decides whether readCommandLine may consume the following argument as a value. A name missing
// here is tried as a flag instead and ends as an unknown option.
static bool takesValue(const std::string &option)
{
    for (const char *name : {"--percent", "--threads", "--chunk", "--out", "--format", "--solver",
                             "--reactions", "--conditions", "--pfba-factor"})
        if (option == name)
            return true;
    return false;
}

// Flags without a value; false when option is none of them.
static bool setFlag(const std::string &option, RunOptions &options)
{
    if (option == "--mat")
        options.writeMat = true;
    else if (option == "--loopless")
        options.loopless = true;
    else if (option == "--exact")
        options.exact = true;
    else if (option == "--held-objective" || option == "--rounded-target")
        options.heldObjective = true;
    else if (option == "--quiet")
        options.quiet = true;
    else if (option == "--force")
        options.force = true;
    else if (option == "--raw-text")
        options.rawText = true;
    else
        return false;
    return true;
}

CommandAction readCommandLine(const std::vector<std::string> &args, RunOptions &options)
{
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Arguments that do not start with two dashes are model files, and so is anything after a
        // bare "--". The size test lets a lone "-" or an empty argument through as a file name.
        if (onlyFiles || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            // Single-dash words such as "-p" are refused rather than taken for files; a model
            // whose name starts with a dash has to come after "--".
            if (!onlyFiles && arg.size() > 1 && arg[0] == '-')
                throw std::invalid_argument("Unknown option " + arg + " (see quarvel-fva --help).");
            options.modelFiles.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Returns at once, so --help and --version work without a model file, and arguments after
        // them are not looked at. A bad argument before them still throws first.
        if (arg == "--help")
            return CommandAction::Help;
        if (arg == "--version")
            return CommandAction::Version;
        size_t equals = arg.find('=');
        // Without an equals sign, find gives npos and substr returns the whole argument. With
        // several, the first one splits: "--out=a=b" sets the folder "a=b".
        std::string option = arg.substr(0, equals);
        if (takesValue(option)) {
            std::string value;
            // The value comes from after the equals sign, where it may be empty, or from the next
            // argument. That one is taken whatever it looks like, even if it starts with dashes,
            // and ++i keeps the loop from reading it again.
            if (equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                throw std::invalid_argument(option + " needs a value.");
            setOption(option, value, options);
        } else if (equals != std::string::npos || !setFlag(option, options)) {
            // Also reached by a flag with a value, such as "--quiet=1": the equals test comes
            // first, so setFlag is not called and the flag stays unset.
            throw std::invalid_argument("Unknown option " + arg + " (see quarvel-fva --help).");
        }
    }
    if (options.modelFiles.empty())
        throw std::invalid_argument("No model file given (see quarvel-fva --help).");
    return CommandAction::Run;
}

}  // namespace quarvel
