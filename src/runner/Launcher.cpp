/*
 * Turns the command line into a run and an exit status. Help, version and bad flags are answered
 * at once, and a run that is not headless goes to the callback before a script or trace file is
 * touched. A headless run, or a windowed one that needs the runner, loads its script, opens its
 * trace, and then puts a trace writer and a scenario runner together. Since the script is loaded
 * first, a bad one leaves an earlier trace file as it was, not truncated.
 */
#include "runner/Launcher.h"

#include <fstream>

#include "engine/BuildInfo.h"
#include "runner/CommandLine.h"
#include "runner/ScenarioRunner.h"
#include "runner/Script.h"
#include "runner/ScriptedPlay.h"
#include "runner/TraceWriter.h"
#include "session/GameSession.h"

namespace sl {

int Launcher::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const WindowedEntry& windowed) {
    RunnerOptions options;
    std::string error;
    if (!CommandLine::parse(args, options, error)) {
        err << "siegeline: " << error << "\n(siegeline --help lists the flags)\n";
        return ScenarioRunner::kExitBadInput;
    }
    if (options.help) {
        out << CommandLine::usage();
        return ScenarioRunner::kExitOk;
    }
    if (options.version) {
        out << BuildInfo::line() << '\n';
        return ScenarioRunner::kExitOk;
    }
    if (!options.headless)
        return windowed(options);

    Script script;
    if (!options.scriptPath.empty() && !Script::load(options.scriptPath, script, error)) {
        err << "siegeline: " << error << '\n';
        return ScenarioRunner::kExitBadInput;
    }
    std::ofstream file;
    if (!options.tracePath.empty()) {
        file.open(options.tracePath, std::ios::out | std::ios::trunc);
        if (!file) {
            err << "siegeline: cannot write the trace file " << options.tracePath << '\n';
            return ScenarioRunner::kExitBadInput;
        }
    }
    std::ostream& traceStream = options.tracePath.empty() ? out : file;
    // The inner block ends the runner and then the writer before the stream is checked, so the
    // check also covers what they write while being destroyed.
    int status;
    {
        TraceWriter trace(traceStream);
        ScenarioRunner runner(options, trace, err);
        status = runner.run(script);
        trace.flush();
    }
    if (!traceStream) {
        err << "siegeline: writing the trace failed\n";
        // A failed trace turns only a successful status into an error; a status that already tells
        // of a failed step or start is kept.
        if (status == ScenarioRunner::kExitOk)
            status = ScenarioRunner::kExitCannotStart;
    }
    return status;
}

int Launcher::windowed(const RunnerOptions& options, std::ostream& err, const ShowInWindow& show) {
    if (!options.wantsRunner()) {
        GameSession session(options, err);
        return show(session);
    }
    Script script;
    std::string error;
    if (!options.scriptPath.empty() && !Script::load(options.scriptPath, script, error)) {
        err << "siegeline: " << error << '\n';
        return ScenarioRunner::kExitBadInput;
    }
    // Only a trace asked for is written: the window is the player's view of the run.
    std::ofstream file;
    // A stream without a buffer is in the bad state from the start and drops what is written to
    // it. So the check after the run looks at the file, and only when a trace path was given.
    std::ostream discard(nullptr);
    if (!options.tracePath.empty()) {
        file.open(options.tracePath, std::ios::out | std::ios::trunc);
        if (!file) {
            err << "siegeline: cannot write the trace file " << options.tracePath << '\n';
            return ScenarioRunner::kExitBadInput;
        }
    }
    int status;
    {
        TraceWriter trace(options.tracePath.empty() ? discard : file);
        ScenarioRunner runner(options, trace, err);
#ifdef __EMSCRIPTEN__
        trace.setFlushEachLine(true);  // a web page reads the trace while the game runs
#endif
        ScriptedPlay play(runner, script);
        status = show(play);
        trace.flush();
    }
    if (!options.tracePath.empty() && !file) {
        err << "siegeline: writing the trace failed\n";
        if (status == ScenarioRunner::kExitOk)
            status = ScenarioRunner::kExitCannotStart;
    }
    return status;
}

}  // namespace sl
