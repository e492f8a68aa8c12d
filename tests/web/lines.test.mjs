// Display lines and clocks from the socket's messages, and received text kept as text.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listPage } from './harness/RemoteHarness.mjs';
import { remotePageForEachTest, push, shown, texts } from './harness/Browser.mjs';

const fixture = remotePageForEachTest ();

const refresh = [ 'Event=2',
                  'Line1=Event: 2 - Duration: 00:00:20',
                  'Line2=Talk',
                  'Line3=Opening words',
                  'Line4=00:00:17',
                  'Line5=00:00:13',
                  'Line6=END OF CUE LIST',
                  'Line7=Slow down here',
                  'Line8=Camera 2 close' ];

test ('a refresh fills the lines and both pairs of clocks', async () =>
{
    const { page, harness } = fixture;
    harness.send (...refresh);
    await page.waitForFunction (() => document.getElementById ('Line6').textContent === 'END OF CUE LIST');

    assert.deepEqual (await texts (page, 'Line1', 'Line2', 'Line3', 'Line4', 'Line5', 'Line6', 'SmallCountDown', 'SmallTotal'),
                      [ 'Event: 2 - Duration: 00:00:20', 'Talk', 'Opening words', '00:00:17', '00:00:13',
                        'END OF CUE LIST', '00:00:17', '00:00:13' ]);
    assert.deepEqual (await page.evaluate (() => [ Line7, Line8, CurrentEvent ]),
                      [ 'Slow down here', 'Camera 2 close', '2' ]);
});

test ('a value is everything after the first "=", and an empty line 3 keeps its row with a non-breaking space', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, 'Line2=a=b=c', 'Line3=shown');
    assert.deepEqual (await texts (page, 'Line2', 'Line3'), [ 'a=b=c', 'shown' ]);

    await push (page, harness, 'Line3=');
    assert.equal ((await texts (page, 'Line3'))[0], '\u00a0');
    const height = await page.evaluate (() => document.getElementById ('Line3').getBoundingClientRect().height);
    assert.ok (height > 10, `line 3 is ${height} px high`);
});

test ('line 3 is stored and shown with the next message; lines 7 and 8 are only stored', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, 'Line3=Stored', 'Line7=Note', 'Line8=Camera');
    assert.deepEqual (await texts (page, 'Line1', 'Line2', 'Line3'), [ 'Welcome to', 'Orv Velmora', 'Stored' ]);
    assert.ok (! (await page.evaluate (() => document.body.textContent)).includes ('Note'));
});

test ('the small clocks follow the stored clock lines on every message, even one that matches nothing', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, 'Line4=00:00:09');
    assert.deepEqual (await texts (page, 'SmallCountDown', 'SmallTotal'), [ '00:00:09', '' ]);

    // The welcome texts are not stored lines; an unknown message refreshes from the stored ones.
    await page.evaluate (() => { document.getElementById ('SmallTotal').textContent = 'stale'; });
    await push (page, harness, 'Nonsense', 'Line5=00:02:00');
    assert.deepEqual (await texts (page, 'SmallCountDown', 'SmallTotal', 'Line5'), [ '00:00:09', '00:02:00', '00:02:00' ]);
});

test ('markup in received texts shows as those characters and runs nothing', async () =>
{
    const { page, harness } = fixture;
    const image = '<img src=x onerror="window.ranScript = (window.ranScript || 0) + 1">';
    const script = '<script>window.ranScript = (window.ranScript || 0) + 1</script>';

    harness.listAnswer = listPage ([ { cue: image, description: script, seconds: 10 } ]);
    await push (page, harness, `Line1=${script}`, `Line2=${image}`, `Line3=${image}&amp;`, `Line4=${script}`,
                `Line5=${image}`, `Line7=${image}`, `Line8=${script}`, `Prompt=10|${image}\n${script}`);

    assert.deepEqual (await texts (page, 'Line1', 'Line2', 'Line3', 'Line4', 'Line5', 'SmallCountDown', 'SmallTotal'),
                      [ script, image, `${image}&amp;`, script, image, script, image ]);
    assert.equal (await page.evaluate (() => document.getElementById ('promptercontent').textContent), image + script);

    for (const view of [ '#View_Notes', '#View_Camera', '#View_List', '#View_Main' ])
        await page.click (view);

    await push (page, harness, 'Prompt=0|');
    await page.click ('#View_List');
    assert.deepEqual (await page.evaluate (() => [ ...document.querySelectorAll ('#TableList td') ].slice (6).map ((c) => c.textContent)),
                      [ image, script ]);

    // Give an image load failure time to fire its handler, were there any image.
    await page.waitForTimeout (300);
    assert.deepEqual (await page.evaluate (() => ({ ran: window.ranScript ?? 0,
                                                    images: document.images.length,
                                                    scripts: document.scripts.length })),
                      { ran: 0, images: 0, scripts: 1 });
    assert.deepEqual (await shown (page, 'listview'), [ true ]);
});
