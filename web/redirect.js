// lotto.html's old links, carried to the page itself with their query (a ?verify= proof) and
// fragment. A file of its own, as a strict Content-Security-Policy wants it; the page's refresh
// line does the same without a script, losing only the query.
"use strict";
location.replace("./" + location.search + location.hash);
