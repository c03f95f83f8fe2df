// The browser edition's program under node (celestra-node.js, on the real file system) against
// the native headless run: the same key scripts give the same screens and the same files.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {nativeProgram, webBuild} from './harness.mjs';

const nodeProgram = path.join(webBuild, 'celestra-node.js');

// Each case: key scripts run one after another in one folder (so that saved charts, custom
// parameters and printouts carry over), every screen and every file compared.
const kCases = [
  {name: 'main menu and help', steps: ['', '1\n5\n', '1\n']},
  {name: 'a chart, its options, a text file of it',
   steps: ['2\n04.07.1976\npm\n3.30\n5\n74.00\n40.43\nyyCHART1.TXT\n',
           '2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn', '2\n7.4.1976\npm\n0\n5\n74.00\n40.45\nyn1\n']},
  {name: 'the high-latitude house failure', steps: ['2\n1.4.1976\npm\n3.30\n5\n74\n70\ny']},
  {name: 'charts saved, reviewed, compared and searched',
   steps: ['2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nDan\nDelta\nm\n\ny8\n',
           '2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\nyn6\nMaximiliana\nDoe\nf\nfirst one\ny8\n',
           '2\n1.2.1950\nam\n10.15\n-1\n-13.24\n52.31\nyn6\nJane\n"Roe, Jr"\nf\n\ny8\n',
           '3\ny', '3\ny1\n', '3\ny1\nn6\ny2\nn5\n', '3\nym\n', '3\nndan\ndelta\n',
           '4\nALL\n', '4\nR\n5\n5\n7\nF\n', '4\nall\nN\n\n\n\n\n0000\n500\n0500\n0\nF\nout.txt\n',
           '8\n1\n', '8\n2\n']},
  {name: 'custom set-up, then the wheel', steps: ['5\n', '5\ny', '5\ny2\n03.21.1985\nam\n10.30\n5\n73.57\n40.45\ny']},
  {name: 'transits lists',
   steps: ['2\n5.5.1955\nam\n9.00\n5\n74.00\n40.45\nyn6\nJohn\nDoe\nm\n\ny8\n',
           '6\nNJOHN\nDOE\nN03.01.2024\n74\nYF\nNONE.TRN\n', '6\nNJOHN\nDOE\nY03.10.2024\n74\nYF\nMOON.TRN\n']},
  {name: 'the atlas', steps: ['7\n2\n', '7\n2\n13\n', '7\n2\n13\n51\n', '7\n4\n21\n', '7\n3\n{HOME}']},
  {name: 'a chart printed', env: {CELESTRA_PRINTER: 'file:PRINTED.TXT'},
   steps: ['2\n04.07.1976\npm\n3.30\n5\n74.00\n40.43\nyy ']},
];

function files(dir) {
  const out = {};
  for (const name of fs.readdirSync(dir).sort()) out[name] = fs.readFileSync(path.join(dir, name)).toString('base64');
  return out;
}

function run(command, args, dir, script, env) {
  const result = spawnSync(command, args, {cwd: dir, input: script, encoding: 'utf8',
                                           env: {...process.env, ...env}, timeout: 60000});
  return {status: result.status, out: result.stdout, err: result.stderr};
}

for (const {name, steps, env = {}} of kCases) {
  test(`node and native alike: ${name}`, () => {
    const nativeDir = fs.mkdtempSync(path.join(os.tmpdir(), 'celestra-native-'));
    const nodeDir = fs.mkdtempSync(path.join(os.tmpdir(), 'celestra-node-'));
    try {
      for (const script of steps) {
        const native = run(nativeProgram, ['--keys', '-'], nativeDir, script, env);
        const wasm = run('node', ['--no-experimental-fetch', nodeProgram, '--keys', '-'], nodeDir, script, env);
        assert.equal(native.status, 0, `native: ${native.err}`);
        assert.deepEqual(wasm, native, `keys ${JSON.stringify(script)}`);
        assert.deepEqual(files(nodeDir), files(nativeDir), `files after ${JSON.stringify(script)}`);
      }
    } finally {
      fs.rmSync(nativeDir, {recursive: true, force: true});
      fs.rmSync(nodeDir, {recursive: true, force: true});
    }
  });
}
