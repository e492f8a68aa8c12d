// Headless Chromium from Debian, driven by playwright-core (no browser download here).

import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach } from 'node:test';
import { chromium } from 'playwright-core';
import { childProcessIds, signalGroup, startBounds } from './ChildProcesses.mjs';
import { RemoteHarness } from './RemoteHarness.mjs';

const chromiumFlags = [ '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                        '--disable-background-networking', '--disable-component-update', '--disable-sync',
                        '--no-proxy-server' ];

/** Starts one browser for a test file. playwright-core gives it a new, empty profile folder
    (its --user-data-dir) and removes it again at close. A browser that has not started within
    its bound fails the launch and ends at once: playwright-core would first wait 30 s for it to
    close, and so keep the test process. */
export async function launchBrowser (boundMs = startBounds.browser)
{
    const before = new Set (childProcessIds());

    try
    {
        return await chromium.launch ({ executablePath: process.env.VELMORA_CHROMIUM ?? '/usr/bin/chromium',
                                        headless: true,
                                        args: chromiumFlags,
                                        timeout: boundMs });
    }
    catch (error)
    {
        // playwright-core starts the browser as the leader of a process group of its own.
        for (const pid of childProcessIds().filter ((id) => ! before.has (id)))
            signalGroup (pid, 'SIGKILL');

        throw error;
    }
}

/** A fresh context and page (own storage, own clock) showing the harness's page, with the
    socket open and the welcome texts shown. Pass { fakeClock: true } to drive time by hand:
    the page's timers, animation frames and performance.now() then stand still between
    page.clock.runFor (ms) calls. Pass { viewport: { width, height } } for another window
    size than 1280 by 720, and { phone: true } for a phone's mobile viewport and touch. */
export async function openRemotePage (browser, harness, options = {})
{
    const phone = options.phone === true;
    const context = await browser.newContext ({ viewport: options.viewport ?? { width: 1280, height: 720 },
                                                isMobile: phone, hasTouch: phone });
    const page = await context.newPage();
    const errors = [];

    page.on ('pageerror', (error) => errors.push (String (error)));

    if (options.fakeClock)
    {
        // The installed clock runs with real time until it is paused, and it can only be paused
        // ahead of where it stands: a loaded machine took more than a second between the two.
        await page.clock.install ({ time: 0 });
        await page.clock.pauseAt (60000);
    }

    const connectionsBefore = harness.connections.length;
    await page.goto (harness.url());
    await harness.waitForConnections (connectionsBefore + 1);
    await waitForText (page, 'Line6', 'Ready.');

    return { context, page, errors };
}

/** Waits until the element's textContent equals text; the failure names what it held. */
export async function waitForText (page, id, text, timeoutMs = 10000)
{
    try
    {
        await page.waitForFunction (([ i, t ]) => document.getElementById (i)?.textContent === t,
                                    [ id, text ], { timeout: timeoutMs, polling: 10 });
    }
    catch (error)
    {
        const actual = await page.evaluate ((i) => document.getElementById (i)?.textContent, id);
        throw new Error (`#${id} should read ${JSON.stringify (text)} but reads ${JSON.stringify (actual)}`);
    }
}

/** Waits until every element named in expected ({ id: text }) reads its text at one moment. */
export async function waitForTexts (page, expected, timeoutMs = 10000)
{
    try
    {
        await page.waitForFunction ((e) => Object.entries (e).every (([ i, t ]) => document.getElementById (i)?.textContent === t),
                                    expected, { timeout: timeoutMs, polling: 10 });
    }
    catch (error)
    {
        const actual = await texts (page, ...Object.keys (expected));
        throw new Error (`expected ${JSON.stringify (expected)} but the page reads ${JSON.stringify (actual)}`);
    }
}

/** The textContent of each element, by id. */
export async function texts (page, ...ids)
{
    return page.evaluate ((list) => list.map ((i) => document.getElementById (i).textContent), ids);
}

/** Whether each element is displayed (it and its parents take up room on the page). */
export async function shown (page, ...ids)
{
    return page.evaluate ((list) => list.map ((i) => document.getElementById (i).getClientRects().length > 0), ids);
}

/** Sends messages and waits until the page has handled them: a last "Line6=" marker message
    makes the round trip observable without sleeping. */
let markerCount = 0;

export async function push (page, harness, ...messages)
{
    const marker = `marker ${++markerCount}`;
    harness.send (...messages, `Line6=${marker}`);
    await waitForText (page, 'Line6', marker);
}

/** Registers the hooks that most test files share: one browser for the file, and for each
    test a fresh harness and page (see openRemotePage; optionsFor (testContext) gives its
    options). The returned object carries harness, page and session while a test runs; after
    each test the page must have thrown no script error. */
export function remotePageForEachTest (optionsFor = () => ({}))
{
    const fixture = { browser: null, harness: null, session: null, page: null };

    before (async () => { fixture.browser = await launchBrowser(); });
    after (async () => { await fixture.browser?.close(); });

    beforeEach (async (t) =>
    {
        fixture.harness = new RemoteHarness();
        await fixture.harness.start();
        fixture.session = await openRemotePage (fixture.browser, fixture.harness, optionsFor (t));
        fixture.page = fixture.session.page;
    });

    afterEach (async () =>
    {
        const errors = fixture.session?.errors ?? [];
        await fixture.session?.context.close();
        await fixture.harness?.stop();
        assert.deepEqual (errors, [], 'script errors on the page');
    });

    return fixture;
}
