// validate.mjs FILE...: runs the Khronos glTF validator over each .gltf/.glb
// and fails unless every file has no errors and no warnings. Infos and hints
// are not failures. External resources (.gltf buffers, images) resolve next
// to the file.
import { readFile } from "node:fs/promises";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const validator = require("gltf-validator");

async function check(file) {
  const bytes = new Uint8Array(await readFile(file));
  const dir = path.dirname(file);
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) =>
      readFile(path.resolve(dir, decodeURIComponent(uri))).then((b) => new Uint8Array(b)),
  });
  const { numErrors, numWarnings } = report.issues;
  if (numErrors || numWarnings) {
    for (const m of report.issues.messages) {
      if (m.severity <= 1) {
        const kind = m.severity === 0 ? "error" : "warning";
        console.error(`${file}: ${kind} ${m.code} at ${m.pointer ?? "-"}: ${m.message}`);
      }
    }
  }
  return { numErrors, numWarnings };
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error("validate.mjs: no files given");
  process.exit(2);
}
let errors = 0, warnings = 0, bad = 0;
for (const f of files) {
  let r;
  try {
    r = await check(f);
  } catch (e) {
    console.error(`${f}: could not be validated: ${e.message ?? e}`);
    r = { numErrors: 1, numWarnings: 0 };
  }
  errors += r.numErrors;
  warnings += r.numWarnings;
  if (r.numErrors || r.numWarnings) bad++;
}
console.log(`gltf-validator: ${files.length} files, ${errors} errors, ${warnings} warnings` +
            (bad ? `, ${bad} files fail` : ""));
process.exit(bad ? 1 : 0);
