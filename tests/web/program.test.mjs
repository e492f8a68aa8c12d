// The real program runs a show, and the page loaded from the program's own server follows it:
// the event, the display lines, the clocks and the list view with its current row.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, shown, texts, waitForTexts } from './harness/Browser.mjs';
import { VelmoraProgram } from './harness/VelmoraProgram.mjs';

const highlight = 'rgb(96, 104, 154)';
const black = 'rgb(0, 0, 0)';
const addButton = { x: 50, y: 725 };
const newCue = 'Type the Cue text';

let program = null;
let browser = null;

before (async () =>
{
    browser = await launchBrowser();
    const starting = new VelmoraProgram();
    await starting.start();   // a start that fails has ended what it started
    program = starting;
});

after (async () =>
{
    // Both end whatever failed: a child left running would keep the test process.
    try
    {
        await browser?.close();
    }
    finally
    {
        if (program !== null)
            assert.deepEqual (await program.stop(), { code: 0, signal: null }, 'the program quits cleanly with a page connected');
    }
});

function tableCells (page)
{
    return page.evaluate (() => [ ...(document.getElementById ('TableList')?.rows ?? []) ]
                                    .map ((row) => [ ...row.cells ].map ((cell) => cell.textContent)));
}

function rowColours (page)
{
    return page.evaluate (() => [ ...(document.getElementById ('TableList')?.rows ?? []) ].slice (1)
                                    .map ((row) => getComputedStyle (row).backgroundColor));
}

/** Waits until the list shows `rows` event rows with row `current` (1 for the first) highlighted. */
async function waitForList (page, rows, current, timeoutMs = 10000)
{
    const expected = Array.from ({ length: rows }, (_, index) => index + 1 === current ? highlight : black);

    try
    {
        await page.waitForFunction ((colours) =>
        {
            const table = document.getElementById ('TableList');
            const found = table === null ? [] : [ ...table.rows ].slice (1).map ((r) => getComputedStyle (r).backgroundColor);
            return JSON.stringify (found) === JSON.stringify (colours);
        }, expected, { timeout: timeoutMs, polling: 10 });
    }
    catch
    {
        throw new Error (`expected ${rows} rows with row ${current} current; the rows are ${JSON.stringify (await rowColours (page))}`);
    }
}

test ('the page from the program follows the list, a running show, its next event and its stop', async () =>
{
    const context = await browser.newContext ({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const errors = [];
    page.on ('pageerror', (error) => errors.push (String (error)));

    await page.goto (program.url());
    assert.equal (await page.title(), 'Orv Velmora - Remote Display');
    await waitForTexts (page, { Line1: 'Welcome to', Line2: 'Orv Velmora', Line6: 'Ready.' });

    // The list view asks the program; each event the operator adds reloads it, the new one current.
    await page.click ('#View_List');
    assert.equal (await page.evaluate (() => document.getElementById ('listview').textContent), 'Timeline is empty.');

    for (let count = 1; count <= 3; ++count)
    {
        program.clickLayout (addButton.x, addButton.y);
        await waitForList (page, count, count);
    }

    assert.deepEqual (await tableCells (page), [ [ 'EVENT', 'DURATION', 'CUE NAME', 'DESCRIPTION' ],
                                                 [ '1', '00:00:10', newCue, '' ],
                                                 [ '2', '00:00:10', newCue, '' ],
                                                 [ '3', '00:00:10', newCue, '' ] ]);
    await waitForTexts (page, { SmallCountDown: '00:00:10', SmallTotal: '00:00:20' });

    // Home stops at the first event; Space plays from there, the clocks a second a step.
    program.pressKey ('Home');
    await waitForList (page, 3, 1);
    await waitForTexts (page, { SmallCountDown: '00:00:10', SmallTotal: '00:00:00' });

    program.pressKey ('space');
    await waitForTexts (page, { SmallCountDown: '00:00:09', SmallTotal: '00:00:01' });
    await waitForTexts (page, { SmallCountDown: '00:00:08', SmallTotal: '00:00:02' });
    assert.deepEqual (await rowColours (page), [ highlight, black, black ]);

    // Down moves the running show to the next event; the list and the main view follow.
    program.pressKey ('Down');
    await waitForList (page, 3, 2);
    await waitForTexts (page, { SmallCountDown: '00:00:09', SmallTotal: '00:00:11' });

    await page.click ('#View_Main');
    await waitForTexts (page, { Line1: 'Event: 2 - Duration: 00:00:10', Line2: newCue, Line3: '\u00a0',
                                Line6: `NEXT: ${newCue} (00:00:10)`, Line4: '00:00:08', Line5: '00:00:12' });
    assert.deepEqual (await shown (page, 'main', 'Line2', 'listview', 'scroller'), [ true, true, false, false ]);

    // Home stops the show: the clock is back at the first event and stays there.
    program.pressKey ('Home');
    await waitForTexts (page, { Line1: 'Event: 1 - Duration: 00:00:10', Line4: '00:00:10', Line5: '00:00:00',
                                Line6: `NEXT: ${newCue} (00:00:10)` });

    await page.waitForTimeout (2000);
    assert.deepEqual (await texts (page, 'Line4', 'Line5', 'SmallCountDown', 'SmallTotal'),
                      [ '00:00:10', '00:00:00', '00:00:10', '00:00:00' ]);

    await page.click ('#View_List');
    await waitForList (page, 3, 1);

    await context.close();
    assert.deepEqual (errors, [], 'script errors on the page');
});
