// The note editor's side of the app bridge. The app calls RE.*; the page
// tells the app of keys, changes and image taps by navigating to
// "keyup:", "re-callback:" and "image://<id>", which the app never loads.
(function () {
  'use strict';
  var RE = {};
  window.RE = RE;

  function editor() { return document.getElementById('editor'); }

  function tell(address) { window.location.href = address; }

  // The counter lives on the editor element, so it is saved with the note.
  RE.getNextImageSuffix = function () {
    var value = parseInt(editor().getAttribute('data-next-image-suffix') || '0', 10);
    return String(isNaN(value) ? 0 : value);
  };
  RE.setNextimagesuffix = function (n) {
    editor().setAttribute('data-next-image-suffix', String(parseInt(n, 10) || 0));
  };

  RE.insertImage1 = function (id, src) {
    var image = document.createElement('img');
    image.id = id;
    image.src = src;
    var selection = window.getSelection();
    if (selection && selection.rangeCount > 0 && editor().contains(selection.anchorNode)) {
      var range = selection.getRangeAt(0);
      range.deleteContents();
      range.insertNode(image);
      range.setStartAfter(image);
      range.collapse(true);
      selection.removeAllRanges();
      selection.addRange(range);
    } else {
      editor().appendChild(image);
    }
    tell('re-callback://changed');
  };

  RE.updateImage = function (id, path, reference) {
    var image = document.getElementById(id);
    if (!image || image.tagName !== 'IMG') return;
    image.src = path;
    if (reference) image.setAttribute('data-vantor-src', reference);
    else image.removeAttribute('data-vantor-src');
  };

  RE.getImageMetas = function () {
    var images = editor().getElementsByTagName('img');
    var items = [];
    for (var i = 0; i < images.length; i++) {
      var reference = images[i].getAttribute('data-vantor-src');
      if (images[i].id && reference) items.push(images[i].id + ':' + reference);
    }
    return items.join('|');
  };

  RE.disableEditable = function () { editor().setAttribute('contenteditable', 'false'); };

  // The writing area takes the keyboard, the caret after its last word.
  RE.focus = function () {
    var area = editor();
    if (!area || area.getAttribute('contenteditable') === 'false') return;
    area.focus();
    var range = document.createRange();
    range.selectNodeContents(area);
    range.collapse(false);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  };

  document.addEventListener('DOMContentLoaded', function () {
    var area = editor();
    area.addEventListener('keyup', function () { tell('keyup://key'); });
    area.addEventListener('input', function () { tell('re-callback://changed'); });
    area.addEventListener('click', function (event) {
      var target = event.target;
      if (target && target.tagName === 'IMG' && target.id) tell('image://' + target.id);
    });
  });
})();
