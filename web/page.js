// The page's entry: the demo on its canvas, and the files it needs kept for offline use.
import {DemoPage} from './demo_page.js';
import {workOffline} from './offline.js';

const page = new DemoPage(document);
// A test or a benchmark that watches the page puts its probe here before the page loads
// (tests/web/probe.js); a visitor's page has none.
if (window.wiredemoProbe) window.wiredemoProbe.attach(page);
page.boot();
workOffline();
