// The harness's own start steps, with stand-ins for the X server, the program and the browser
// that never get ready or end at once: the start fails with a message naming the step, and
// leaves no process running (a process left behind kept the test process, and so the suite,
// waiting until CTest's time-out).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser } from './harness/Browser.mjs';
import { childProcessIds } from './harness/ChildProcesses.mjs';
import { waitUntil } from './harness/RemoteHarness.mjs';
import { startDisplay, VelmoraProgram } from './harness/VelmoraProgram.mjs';

let folder = null;

before (() => { folder = fs.mkdtempSync (path.join (os.tmpdir(), 'velmora-harness-test-')); });
after (() => { fs.rmSync (folder, { recursive: true, force: true }); });

/** A shell script that writes its own id and that of a child it starts (next to itself, in
    <file>.pids), then runs last: "wait" outlasts every bound here, "exit 3" ends at once with
    the child left. The child ends by itself after two minutes, so that a harness that leaves it
    running fails the test instead of holding it until CTest's time-out. */
function writeStandIn (name, last)
{
    const file = path.join (folder, name);
    fs.rmSync (`${file}.pids`, { force: true });
    fs.writeFileSync (file, `#!/bin/sh\necho $$ >> "$0.pids"\nsleep 120 &\necho $! >> "$0.pids"\n${last}\n`,
                      { mode: 0o755 });
    return file;
}

/** The processes a stand-in wrote down. */
function recordedIds (file)
{
    return (fs.existsSync (`${file}.pids`) ? fs.readFileSync (`${file}.pids`, 'utf8') : '').split ('\n').filter (Boolean).map (Number);
}

/** Gone, or a zombie waiting for whoever adopted it: it runs no more. */
function hasEnded (pid)
{
    try
    {
        return fs.readFileSync (`/proc/${pid}/stat`, 'utf8').split (') ').at (-1).startsWith ('Z');
    }
    catch
    {
        return true;
    }
}

async function withEnvironment (name, value, run)
{
    const earlier = process.env[name];
    process.env[name] = value;

    try
    {
        return await run();
    }
    finally
    {
        if (earlier === undefined)
            delete process.env[name];
        else
            process.env[name] = earlier;
    }
}

const cases = [
    { step: 'an X server that never prints its display number', name: 'Xvfb', last: 'wait',
      start: () => withEnvironment ('PATH', `${folder}:${process.env.PATH}`, () => startDisplay (3000)),
      error: /^Error: Xvfb printed no display number within 3 s$/ },
    { step: 'an X server that ends at once', name: 'Xvfb', last: 'exit 3',
      start: () => withEnvironment ('PATH', `${folder}:${process.env.PATH}`, () => startDisplay()),
      error: /^Error: Xvfb ended \(exit code 3\) before it printed a display number$/ },
    { step: 'a program whose window never shows', name: 'velmora', last: 'wait',
      start: (file) => new VelmoraProgram (file, { window: 3000 }).start(),
      error: /^Error: timed out: the main window did not show within 3 s$/ },
    { step: 'a program that ends at once', name: 'velmora', last: 'exit 3',
      start: (file) => new VelmoraProgram (file).start(),
      error: /^Error: the program ended \(exit code 3\) before its main window showed$/ },
    { step: 'a browser that never starts', name: 'chromium', last: 'wait',
      start: (file) => withEnvironment ('VELMORA_CHROMIUM', file, () => launchBrowser (3000)),
      error: /Timeout 3000ms exceeded/ },
];

for (const { step, name, last, start, error } of cases)
{
    test (`a start with ${step} fails, naming the step, and leaves nothing running`, async () =>
    {
        const file = writeStandIn (name, last);

        await assert.rejects (start (file), (thrown) => { assert.match (String (thrown), error); return true; });

        // The stand-in ran: a start that failed for another reason would not test the ending.
        const ids = recordedIds (file);
        assert.equal (ids.length, 2, `${file} wrote down ${ids.length} of its 2 processes`);
        await waitUntil (() => ids.every (hasEnded) && childProcessIds().length === 0, 10000,
                         () => `still running: ${ids.filter ((id) => ! hasEnded (id))}; children: ${childProcessIds()}`);
    });
}
