(function () {
  "use strict";
  // Never filled by the program; a term written here is highlighted when the page opens.
  var fixedTerm = "%HIGHLIGHT_TERM%";
  var grid = document.getElementById("fd-grid");
  var countText = document.getElementById("fd-count");
  var search = document.getElementById("fd-search");
  var cards = Array.prototype.slice.call(grid.querySelectorAll(".element-item"));
  var original = cards.slice();
  cards.forEach(function (c) {
    var m = c.querySelector(".post-message");
    c.fdMessage = m ? m.textContent : "";
  });
  var columnWidth = 250, gap = 12;

  // Masonry: each card goes under the shortest column so far.
  function layout() {
    var width = grid.clientWidth || document.documentElement.clientWidth;
    var columns = Math.max(1, Math.floor((width + gap) / (columnWidth + gap)));
    var heights = [];
    for (var i = 0; i < columns; i++) heights.push(0);
    var shown = 0;
    cards.forEach(function (c) {
      if (c.classList.contains("fd-hidden")) return;
      shown++;
      var col = 0;
      for (var k = 1; k < columns; k++) if (heights[k] < heights[col]) col = k;
      c.style.left = col * (columnWidth + gap) + "px";
      c.style.top = heights[col] + "px";
      heights[col] += c.offsetHeight + gap;
    });
    grid.style.height = Math.max.apply(null, heights) + "px";
    countText.textContent = String(shown);
  }
  var pending = 0;
  function layoutSoon() { if (!pending) pending = setTimeout(function () { pending = 0; layout(); }, 50); }

  function numberIn(card, cls) {
    var el = card.querySelector("." + cls);
    var n = el ? parseFloat((el.textContent || "").replace(/,/g, "")) : NaN;
    return isNaN(n) ? -Infinity : n;
  }
  function sortBy(cls) {
    if (!cls) cards = original.slice();
    else {
      var keyed = cards.map(function (c, i) { return { c: c, n: numberIn(c, cls), i: original.indexOf(c) }; });
      keyed.sort(function (a, b) { return b.n - a.n || a.i - b.i; });
      cards = keyed.map(function (x) { return x.c; });
    }
    cards.forEach(function (c) { grid.appendChild(c); });
    layout();
  }
  function makePattern(text) {
    if (!text) return null;
    try { return new RegExp(text, "gi"); }
    catch (e) { return new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"), "gi"); }
  }
  // The message is rebuilt from text nodes and <mark> elements, so typed text is never read as markup.
  function highlight(card, pattern) {
    var m = card.querySelector(".post-message");
    if (!m) return;
    var text = card.fdMessage;
    while (m.firstChild) m.removeChild(m.firstChild);
    if (!pattern) { m.appendChild(document.createTextNode(text)); return; }
    var last = 0, hit;
    pattern.lastIndex = 0;
    while ((hit = pattern.exec(text)) !== null) {
      if (hit[0] === "") { pattern.lastIndex++; continue; }
      m.appendChild(document.createTextNode(text.slice(last, hit.index)));
      var mark = document.createElement("mark");
      mark.textContent = hit[0];
      m.appendChild(mark);
      last = hit.index + hit[0].length;
    }
    m.appendChild(document.createTextNode(text.slice(last)));
  }
  function filter(text) {
    var pattern = makePattern(text);
    cards.forEach(function (c) {
      var ok = true;
      if (pattern) { pattern.lastIndex = 0; ok = pattern.test(c.textContent || ""); }
      c.classList.toggle("fd-hidden", !ok);
      highlight(c, ok ? pattern : null);
    });
    layout();
  }
  var timer = 0;
  search.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(function () { filter(search.value); }, 100);
  });
  document.getElementById("fd-sorts").addEventListener("click", function (e) {
    var b = e.target.closest("button");
    if (!b) return;
    var all = this.querySelectorAll("button");
    for (var i = 0; i < all.length; i++) all[i].classList.remove("is-checked");
    b.classList.add("is-checked");
    sortBy(b.getAttribute("data-sort"));
  });
  grid.addEventListener("load", layoutSoon, true);
  grid.addEventListener("error", layoutSoon, true);
  window.addEventListener("resize", layoutSoon);
  if (fixedTerm.charAt(0) !== "%") { search.value = fixedTerm; filter(fixedTerm); } else layout();

  // "#selfcheck": a headless browser check that sorting, the original order and the search work;
  // the result lands on <body data-selfcheck="...">.
  if (location.hash === "#selfcheck") {
    var problems = [];
    try {
      var buttons = document.querySelectorAll("#fd-sorts button[data-sort]");
      for (var i = 0; i < buttons.length; i++) {
        var cls = buttons[i].getAttribute("data-sort");
        buttons[i].click();
        if (!cls) {
          if (cards.some(function (c, k) { return c !== original[k]; })) problems.push("original order");
          continue;
        }
        for (var k = 1; k < cards.length; k++)
          if (numberIn(cards[k - 1], cls) < numberIn(cards[k], cls)) { problems.push("sort " + cls); break; }
      }
      var first = original[0];
      var word = first ? (first.fdMessage.match(/[A-Za-z]{3,}/) || [""])[0] : "";
      if (word) {
        filter(word);
        if (!first.querySelector(".post-message mark")) problems.push("highlight");
        if (first.classList.contains("fd-hidden")) problems.push("search hid a match");
        filter("(unclosed[");
        filter("");
        if (grid.querySelectorAll(".post-message mark").length) problems.push("highlight kept");
      }
      if (countText.textContent !== String(cards.length)) problems.push("count");
    } catch (err) { problems.push("exception: " + err.message); }
    document.body.setAttribute("data-selfcheck", problems.length ? problems.join(",") : "ok");
  }
})();
