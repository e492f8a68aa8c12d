// The page tests' child processes (the X server and the program here, the browser through
// playwright-core). Each leads a process group of its own, so that ending it also ends what it
// started (a wrapper script's children, the program's helpers). A child left running keeps the
// test process, and with it the whole suite, waiting: a start that fails ends its children at
// once.

import { spawn } from 'node:child_process';
import fs from 'node:fs';

/** How long each start step may take before the test fails. On a loaded machine (eight starts
    at once beside other builds and one busy loop per core, load about 40 on 8 cores) the X
    server took up to 8 s to print its number, the main window up to 5 s, the web remote up to
    3 s more and the browser up to 9 s. Bounds six times that and more still fail a start that
    never comes well inside CTest's 300 s, with time left for the test itself. */
export const startBounds = { display: 60000, browser: 60000, window: 60000, listening: 30000 };

/** Starts a program as the leader of a new process group. */
export function spawnGroup (file, args, options = {})
{
    return spawn (file, args, { ...options, detached: true });
}

/** Resolves to { code, signal } once the child has ended. */
export function exited (child)
{
    return new Promise ((resolve) =>
    {
        if (child.exitCode !== null || child.signalCode !== null)
            resolve ({ code: child.exitCode, signal: child.signalCode });
        else
            child.once ('exit', (code, signal) => resolve ({ code, signal }));
    });
}

/** Sends the signal to every process of the group the child leads, and resolves to how the
    child ended; one that has not ended after graceMs gets SIGKILL. */
export async function endGroup (child, signal = 'SIGKILL', graceMs = 10000)
{
    if (child.pid === undefined)
        return { code: child.exitCode, signal: child.signalCode };   // it never started

    const done = exited (child);
    signalGroup (child.pid, signal);

    if (signal === 'SIGKILL')
        return done;

    let timer;
    const late = new Promise ((resolve) => { timer = setTimeout (resolve, graceMs, null); });
    const result = await Promise.race ([ done, late ]);
    clearTimeout (timer);

    if (result !== null)
        return result;

    signalGroup (child.pid, 'SIGKILL');
    return done;
}

/** Sends the signal to the process group the process leads. */
export function signalGroup (pid, signal)
{
    try
    {
        process.kill (-pid, signal);
    }
    catch (error)
    {
        if (error.code !== 'ESRCH')   // the whole group has ended already
            throw error;
    }
}

/** The process ids of this process's children that it has not yet reaped. Linux lists them per
    thread, and node starts every child from its main thread. */
export function childProcessIds()
{
    return fs.readFileSync (`/proc/self/task/${process.pid}/children`, 'utf8').split (' ').filter (Boolean).map (Number);
}
