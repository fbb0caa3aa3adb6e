// Settings and replays live in the browser's storage: IndexedDB behind the XDG folders, read before the game
// starts and written back soon after the game renames or removes a file there (the settings file and every
// replay are written under a temporary name and renamed). A replay file dropped onto the page is kept in a
// folder of its own and watched with --replay after a reload.
var kelvoStorage = (function () {
  var home = '/home/web_user';
  var folders = [home + '/.config', home + '/.local/share'];
  var replaysFolder = home + '/.local/share/kelvo/replays';
  var droppedFolder = home + '/.local/share/kelvo/dropped';
  var droppedLimit = 64 * 1024 * 1024;
  var syncing = false;
  var syncAgain = false;
  var timer = 0;
  var onSynced = [];

  function inStorage(path) {
    return folders.some(function (folder) { return path.indexOf(folder + '/') === 0; });
  }

  function sync() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('kelvo: could not keep the files in the browser storage: ' + error);
      if (syncAgain) {
        syncAgain = false;
        sync();
        return;
      }
      listReplays();
      onSynced.splice(0).forEach(function (done) { done(); });
    });
  }

  function soon() {
    clearTimeout(timer);
    timer = setTimeout(sync, 100);
  }

  // Every change the game makes to its files ends with a rename or a removal.
  function watch(name, pathArgument) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      if (inStorage(arguments[pathArgument])) soon();
      return result;
    };
  }

  function listReplays() {
    var list = document.getElementById('replay-links');
    if (!list) return;
    list.textContent = '';
    var names = [];
    try {
      names = FS.readdir(replaysFolder).filter(function (name) { return /\.kelvo-replay$/.test(name); });
    } catch (error) {
      names = [];
    }
    names.sort().reverse().forEach(function (name) {
      var link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.addEventListener('click', function (event) {
        event.preventDefault();
        var bytes = FS.readFile(replaysFolder + '/' + name);
        var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        var save = document.createElement('a');
        save.href = url;
        save.download = name;
        save.click();
        setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
      });
      list.appendChild(link);
    });
  }

  // Only a plain file name from the page's own address reaches the command line, and only as the replay to watch.
  function droppedReplayName() {
    var name = new URLSearchParams(location.search).get('replay');
    return name && /^[A-Za-z0-9._-]{1,100}$/.test(name) && name[0] !== '.' ? name : '';
  }

  function keepDropped(file) {
    if (file.size > droppedLimit) {
      alert(file.name + ' is too large to be a replay.');
      return;
    }
    var name = file.name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '').slice(-100) || 'dropped';
    file.arrayBuffer().then(function (buffer) {
      FS.mkdirTree(droppedFolder);
      FS.readdir(droppedFolder).forEach(function (old) {
        if (old !== '.' && old !== '..') FS.unlink(droppedFolder + '/' + old);
      });
      FS.writeFile(droppedFolder + '/' + name, new Uint8Array(buffer));
      onSynced.push(function () { location.search = '?replay=' + encodeURIComponent(name); });
      sync();
    });
  }

  window.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  window.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length > 0) keepDropped(event.dataTransfer.files[0]);
  });

  var replay = droppedReplayName();
  if (replay) Module.arguments = ['--replay', droppedFolder + '/' + replay];

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    folders.forEach(function (folder) {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    });
    addRunDependency('kelvo-storage');
    FS.syncfs(true, function (error) {
      if (error) console.warn('kelvo: could not read the browser storage: ' + error);
      watch('rename', 1);
      watch('unlink', 0);
      listReplays();
      removeRunDependency('kelvo-storage');
    });
  });

  return { sync: sync };
})();
