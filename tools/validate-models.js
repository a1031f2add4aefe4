// Validates each .glb below a folder and prints a line for each, then the errors and warnings found.
const fs = require("fs");
const path = require("path");
const validator = require("gltf-validator");

function* models(folder) {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
        const file = path.join(folder, entry.name);
        if (entry.isDirectory()) yield* models(file);
        else if (entry.name.endsWith(".glb")) yield file;
    }
}

async function main(folder) {
    let failed = 0, passed = 0;
    for (const file of models(folder)) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: file,
            maxIssues: 20,
            // A big city is many accessors; none of the issues below is worth a line per accessor.
            ignoredIssues: ["UNUSED_OBJECT"],
        });
        const { numErrors, numWarnings, messages } = report.issues;
        console.log(`${numErrors ? "FAIL" : "ok  "} ${file}: ${numErrors} errors, ${numWarnings} warnings`);
        for (const message of messages.filter((m) => m.severity <= 1))
            console.log(`     ${message.severity === 0 ? "error" : "warning"} ${message.code} ${message.pointer || ""}: ${message.message}`);
        numErrors ? ++failed : ++passed;
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exitCode = failed || !passed ? 1 : 0;
}

main(process.argv[2]).catch((error) => {
    console.error(error);
    process.exitCode = 1;
});
