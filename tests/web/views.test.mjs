// The four views (MAIN, NOTES, CAMERA, LIST) and the event list with its highlighted row.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listPage } from './harness/RemoteHarness.mjs';
import { remotePageForEachTest, push, shown, texts } from './harness/Browser.mjs';

const fixture = remotePageForEachTest ();

const threeEvents = [ { cue: 'Intro', description: 'Opening', seconds: 10 },
                      { cue: 'Talk', description: '', seconds: 3725 },
                      { cue: 'A<B & C', description: 'Close', seconds: 5 } ];

const highlight = 'rgb(96, 104, 154)';
const black = 'rgb(0, 0, 0)';

function rowColours (page)
{
    return page.evaluate (() => [ ...document.getElementById ('TableList').rows ].slice (1)
                                    .map ((row) => getComputedStyle (row).backgroundColor));
}

function tableCells (page)
{
    return page.evaluate (() => [ ...document.getElementById ('TableList').rows ]
                                    .map ((row) => [ ...row.cells ].map ((cell) => cell.textContent)));
}

test ('line 3 shows the stored line of the view: description, notes or camera text', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, 'Line2=Cue', 'Line3=Description', 'Line7=Notes text', 'Line8=Camera text');

    const cases = [ { view: '#View_Notes', line3: 'Notes text', line2Shown: false },
                    { view: '#View_Camera', line3: 'Camera text', line2Shown: false },
                    { view: '#View_Main', line3: 'Description', line2Shown: true } ];

    for (const c of cases)
    {
        await page.click (c.view);
        assert.equal ((await texts (page, 'Line3'))[0], c.line3, c.view);
        assert.deepEqual (await shown (page, 'main', 'Line2', 'listview'), [ true, c.line2Shown, false ], c.view);
    }
});

test ('in the notes view a new note shows at once, while a new description waits for the main view', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, 'Line3=Old description');
    await page.click ('#View_Notes');

    await push (page, harness, 'Line7=Fresh note');
    assert.equal ((await texts (page, 'Line3'))[0], 'Fresh note');

    await push (page, harness, 'Line3=New description');
    assert.equal ((await texts (page, 'Line3'))[0], 'Fresh note');

    await push (page, harness, 'Line8=Camera only');
    assert.equal ((await texts (page, 'Line3'))[0], 'Fresh note');

    await page.click ('#View_Main');
    assert.equal ((await texts (page, 'Line3'))[0], 'New description');
});

test ('the list view asks for the list, shows the table and highlights the current event', async () =>
{
    const { page, harness } = fixture;
    harness.listAnswer = listPage (threeEvents);
    await push (page, harness, 'Event=3');

    await page.click ('#View_List');
    assert.deepEqual (await shown (page, 'listview', 'main'), [ true, false ]);
    assert.equal (harness.listRequests(), 1);
    assert.deepEqual (await tableCells (page),
                      [ [ 'EVENT', 'DURATION', 'CUE NAME', 'DESCRIPTION' ],
                        [ '1', '00:00:10', 'Intro', 'Opening' ],
                        [ '2', '01:02:05', 'Talk', '' ],
                        [ '3', '00:00:05', 'A<B & C', 'Close' ] ]);
    assert.deepEqual (await page.evaluate (() => {
                          const table = document.getElementById ('TableList');
                          return [ [ ...table.rows ].map ((row) => row.id), getComputedStyle (table.rows[0]).fontWeight,
                                   table.getAttribute ('cellpadding'), table.getAttribute ('width') ]; }),
                      [ [ '', 'ListRow_1', 'ListRow_2', 'ListRow_3' ], '700', '4', '95%' ]);
    assert.deepEqual (await rowColours (page), [ black, black, highlight ]);

    // Every message moves the highlight to the current event.
    await push (page, harness, 'Event=1');
    assert.deepEqual (await rowColours (page), [ highlight, black, black ]);

    // Past the list's end nothing is highlighted; the list is not asked for again.
    await push (page, harness, 'Event=4');
    assert.deepEqual (await rowColours (page), [ black, black, black ]);
    assert.equal (harness.listRequests(), 1);

    await page.click ('#View_Main');
    assert.deepEqual (await shown (page, 'listview', 'main', 'Line2'), [ false, true, true ]);
});

test ('"ReloadList" reloads the list while it is shown, and only then', async () =>
{
    const { page, harness } = fixture;
    harness.listAnswer = listPage (threeEvents.slice (0, 2));
    await push (page, harness, 'Event=2');
    await page.click ('#View_List');
    assert.equal ((await tableCells (page)).length, 3);

    harness.listAnswer = listPage ([ { cue: 'Renamed', seconds: 60 }, ...threeEvents ]);
    await push (page, harness, 'ReloadList');
    assert.equal (harness.listRequests(), 2);
    assert.deepEqual ((await tableCells (page)).map ((row) => row[2]), [ 'CUE NAME', 'Renamed', 'Intro', 'Talk', 'A<B & C' ]);
    assert.deepEqual (await rowColours (page), [ black, highlight, black, black ]);

    // Only the bare word reloads.
    await push (page, harness, 'ReloadList=1', 'ReloadLists');
    assert.equal (harness.listRequests(), 2);

    await page.click ('#View_Camera');
    await push (page, harness, 'ReloadList');
    assert.equal (harness.listRequests(), 2);
});

test ('an empty timeline shows its text, with nothing to highlight', async () =>
{
    const { page, harness } = fixture;
    await page.click ('#View_List');
    await push (page, harness, 'Event=1');

    assert.equal (await page.evaluate (() => document.getElementById ('listview').textContent), 'Timeline is empty.');
    assert.equal (await page.evaluate (() => document.getElementById ('TableList')), null);
    assert.deepEqual (await shown (page, 'listview', 'main'), [ true, false ]);
});

test ('a list answer is taken as text: markup in it is never run, even unescaped', async () =>
{
    const { page, harness } = fixture;
    const bad = '<img src=x onerror="window.ranScript = 1"><script>window.ranScript = 2</script>';

    harness.listAnswer = "<table id='TableList'><tr><td>EVENT</td></tr>"
                       + `<tr id='ListRow_1' onclick="window.ranScript = 3"><td>1</td><td>${bad}<b>bold</b></td></tr></table>`;
    await page.click ('#View_List');
    // A cell keeps only its text: the script's words, not the script.
    assert.deepEqual (await tableCells (page), [ [ 'EVENT' ], [ '1', 'window.ranScript = 2bold' ] ]);

    // Anything that is not the event table shows as its text (here the server's not-found page).
    harness.listAnswer = `<html><body><h1>Not Found</h1>${bad}</body></html>`;
    await push (page, harness, 'ReloadList');
    assert.equal (await page.evaluate (() => document.getElementById ('listview').textContent), 'Not Foundwindow.ranScript = 2');

    await page.click ('#listview');
    await page.waitForTimeout (300);
    assert.deepEqual (await page.evaluate (() => ({ ran: window.ranScript ?? 0,
                                                    images: document.images.length,
                                                    bold: document.querySelectorAll ('#listview b').length })),
                      { ran: 0, images: 0, bold: 0 });
});
