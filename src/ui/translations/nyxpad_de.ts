<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>nyx::QtDialogs</name>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t Save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>End Program</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Type the password once more:</source>
        <translation>Geben Sie das Passwort noch einmal ein:</translation>
    </message>
    <message>
        <source>Password, once more</source>
        <translation>Passwort, noch einmal</translation>
    </message>
    <message>
        <source>Go to Line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Line (1 to %L1):</source>
        <translation>Zeile (1 bis %L1):</translation>
    </message>
</context>
<context>
    <name>nyx::TAboutForm</name>
    <message>
        <source>About Nyxpad L</source>
        <translation>Über Nyxpad L</translation>
    </message>
    <message>
        <source>Compatible with Nyxpad V4.02 Windows</source>
        <translation>Kompatibel mit Nyxpad V4.02 für Windows</translation>
    </message>
    <message>
        <source>Developed with</source>
        <translation>Entwickelt mit</translation>
    </message>
    <message>
        <source>C++20 and Qt %1</source>
        <translation>C++20 und Qt %1</translation>
    </message>
    <message>
        <source>Copyright (c) the Nyxpad L developers</source>
        <translation>Copyright (c) die Entwickler von Nyxpad L</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>nyx::TBatchRunner</name>
    <message>
        <source>Stopping: the batch ends when the current file is done.</source>
        <translation>Wird angehalten: Der Stapel endet, sobald die aktuelle Datei fertig ist.</translation>
    </message>
</context>
<context>
    <name>nyx::TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>Clear the text to find</source>
        <translation>Suchtext leeren</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>&amp;Whole words</source>
        <translation>&amp;Ganze Wörter</translation>
    </message>
    <message>
        <source>Replace &amp;with:</source>
        <translation>Ersetzen &amp;durch:</translation>
    </message>
    <message>
        <source>Replacement text</source>
        <translation>Ersatztext</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>1 replaced</source>
        <translation>1 ersetzt</translation>
    </message>
    <message>
        <source>%L1 replaced</source>
        <translation>%L1 ersetzt</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Counting…</source>
        <translation>Zählen…</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%L1 matches</source>
        <translation>%L1 Treffer</translation>
    </message>
</context>
<context>
    <name>nyx::TMainForm</name>
    <message>
        <source>Decrypt Anyway?</source>
        <translation>Trotzdem entschlüsseln?</translation>
    </message>
    <message>
        <source>%1 does not decrypt to a %2 file, so the password is probably wrong.

Decrypted anyway, it most likely gives a file of unreadable bytes, and the container goes to the trash.</source>
        <translation>%1 ergibt entschlüsselt keine %2-Datei; das Passwort ist daher wahrscheinlich falsch.

Trotzdem entschlüsselt, ergibt sie höchstwahrscheinlich eine Datei aus unlesbaren Bytes, und der Container kommt in den Papierkorb.</translation>
    </message>
    <message>
        <source>Decrypt anyway</source>
        <translation>Trotzdem entschlüsseln</translation>
    </message>
    <message>
        <source>Keep the container</source>
        <translation>Container behalten</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Bereiche</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Text bearbeiten</translation>
    </message>
    <message>
        <source>Encrypt / Decrypt</source>
        <translation>Verschlüsseln / Entschlüsseln</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Encrypt
Files</source>
        <translation>Dateien
verschlüsseln</translation>
    </message>
    <message>
        <source>Encrypt files</source>
        <translation>Dateien verschlüsseln</translation>
    </message>
    <message>
        <source>Decrypt
Files</source>
        <translation>Dateien
entschlüsseln</translation>
    </message>
    <message>
        <source>Decrypt files</source>
        <translation>Dateien entschlüsseln</translation>
    </message>
    <message>
        <source>Secure
Delete</source>
        <translation>Sicher
löschen</translation>
    </message>
    <message>
        <source>Securely delete files</source>
        <translation>Dateien sicher löschen</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Stop the batch</source>
        <translation>Den Stapel anhalten</translation>
    </message>
    <message>
        <source>Stop after the current file (Escape)</source>
        <translation>Nach der aktuellen Datei anhalten (Escape)</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Files given to Nyxpad L. Encrypt Files, Decrypt Files or Secure Delete works on them:</source>
        <translation>An Nyxpad L übergebene Dateien. Dateien verschlüsseln, Dateien entschlüsseln oder Sicher löschen wirkt auf sie:</translation>
    </message>
    <message>
        <source>Files given to Nyxpad L</source>
        <translation>An Nyxpad L übergebene Dateien</translation>
    </message>
    <message>
        <source>C&amp;lear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Note: 1 file was given: it is listed on the Encrypt / Decrypt tab, where Encrypt Files, Decrypt Files or Secure Delete works on it.</source>
        <translation>Hinweis: 1 Datei wurde übergeben; sie steht auf der Seite Verschlüsseln / Entschlüsseln, wo Dateien verschlüsseln, Dateien entschlüsseln oder Sicher löschen auf sie wirkt.</translation>
    </message>
    <message>
        <source>Note: %1 files were given: they are listed on the Encrypt / Decrypt tab, where Encrypt Files, Decrypt Files or Secure Delete works on them.</source>
        <translation>Hinweis: %1 Dateien wurden übergeben; sie stehen auf der Seite Verschlüsseln / Entschlüsseln, wo Dateien verschlüsseln, Dateien entschlüsseln oder Sicher löschen auf sie wirkt.</translation>
    </message>
    <message>
        <source>Note: [%1] waits for its password: type it above and press Enter.</source>
        <translation>Hinweis: [%1] wartet auf sein Passwort: Geben Sie es oben ein und drücken Sie die Eingabetaste.</translation>
    </message>
    <message>
        <source>The text is shown again.</source>
        <translation>Der Text wird wieder angezeigt.</translation>
    </message>
    <message>
        <source>This is not the password the text was locked with.</source>
        <translation>Mit diesem Passwort wurde der Text nicht gesperrt.</translation>
    </message>
    <message>
        <source>Last message</source>
        <translation>Letzte Meldung</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>R&amp;eplace</source>
        <translation>Erse&amp;tzen</translation>
    </message>
    <message>
        <source>&amp;Go to Line</source>
        <translation>&amp;Gehe zu Zeile</translation>
    </message>
    <message>
        <source>&amp;Word Wrap</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Verk&amp;leinern</translation>
    </message>
    <message>
        <source>Reset &amp;Zoom</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open Encrypted Text File</source>
        <translation>Verschlüsselte Textdatei ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>&amp;Close File</source>
        <translation>Datei s&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Encrypt File</source>
        <translation>Datei &amp;verschlüsseln</translation>
    </message>
    <message>
        <source>&amp;Decrypt File</source>
        <translation>Datei &amp;entschlüsseln</translation>
    </message>
    <message>
        <source>Secure De&amp;lete</source>
        <translation>Sicher &amp;löschen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Encrypt File &amp;Names</source>
        <translation>Datei&amp;namen verschlüsseln</translation>
    </message>
    <message>
        <source>&amp;Generate Passphrase</source>
        <translation>Passphrase &amp;erzeugen</translation>
    </message>
    <message>
        <source>&amp;Forget Password</source>
        <translation>Passwort &amp;vergessen</translation>
    </message>
    <message>
        <source>&amp;Lock When Idle</source>
        <translation>Bei &amp;Untätigkeit sperren</translation>
    </message>
    <message>
        <source>&amp;Never</source>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <source>After &amp;1 Minute</source>
        <translation>Nach &amp;1 Minute</translation>
    </message>
    <message>
        <source>After &amp;5 Minutes</source>
        <translation>Nach &amp;5 Minuten</translation>
    </message>
    <message>
        <source>After 1&amp;0 Minutes</source>
        <translation>Nach 1&amp;0 Minuten</translation>
    </message>
    <message>
        <source>After &amp;30 Minutes</source>
        <translation>Nach &amp;30 Minuten</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Stopping: the window closes when the current file has been given up.</source>
        <translation>Wird angehalten: Das Fenster schließt, sobald die aktuelle Datei aufgegeben ist.</translation>
    </message>
    <message>
        <source>The password was forgotten; the text stays shown (it has no password to be locked with).</source>
        <translation>Das Passwort wurde vergessen; der Text bleibt sichtbar (es gibt kein Passwort, mit dem er gesperrt werden könnte).</translation>
    </message>
    <message>
        <source>The password was forgotten and the text locked: type the password and press Enter to show it again.</source>
        <translation>Das Passwort wurde vergessen und der Text gesperrt: Geben Sie das Passwort ein und drücken Sie die Eingabetaste, um ihn wieder anzuzeigen.</translation>
    </message>
    <message>
        <source>The password was forgotten.</source>
        <translation>Das Passwort wurde vergessen.</translation>
    </message>
    <message>
        <source>All Files (*.*)|*</source>
        <translation>Alle Dateien (*.*)|*</translation>
    </message>
    <message>
        <source>Encrypted Files (*.nyx)|*.nyx|All Files (*.*)|*</source>
        <translation>Verschlüsselte Dateien (*.nyx)|*.nyx|Alle Dateien (*.*)|*</translation>
    </message>
    <message>
        <source>Do you realy want to delete %1</source>
        <translation>Wollen Sie %1 wirklich löschen</translation>
    </message>
    <message>
        <source> plus %1 other files</source>
        <translation> und %1 weitere Dateien</translation>
    </message>
    <message>
        <source>Delete Permanently?</source>
        <translation>Endgültig löschen?</translation>
    </message>
    <message>
        <source>

The files are overwritten and removed. This cannot be undone.</source>
        <translation>

Die Dateien werden überschrieben und entfernt. Das kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Delete permanently</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>secure delete canceled</source>
        <translation>Sicheres Löschen abgebrochen</translation>
    </message>
</context>
<context>
    <name>nyx::TNoteEditor</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>New text</source>
        <translation>Neuer Text</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open encrypted text file</source>
        <translation>Verschlüsselte Textdatei öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Text editor</source>
        <translation>Texteditor</translation>
    </message>
    <message>
        <source>Cursor position</source>
        <translation>Cursorposition</translation>
    </message>
    <message>
        <source>The text is locked. Type the password above and press Enter to show it again.</source>
        <translation>Der Text ist gesperrt. Geben Sie oben das Passwort ein und drücken Sie die Eingabetaste, um ihn wieder anzuzeigen.</translation>
    </message>
    <message>
        <source>Opening the note</source>
        <translation>Die Notiz wird geöffnet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel opening the note</source>
        <translation>Öffnen der Notiz abbrechen</translation>
    </message>
    <message>
        <source>The text is locked. Type the password and press Enter to show it again.</source>
        <translation>Der Text ist gesperrt. Geben Sie das Passwort ein und drücken Sie die Eingabetaste, um ihn wieder anzuzeigen.</translation>
    </message>
    <message>
        <source>Line %L1, Column %L2</source>
        <translation>Zeile %L1, Spalte %L2</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Discard Locked Text?</source>
        <translation>Gesperrten Text verwerfen?</translation>
    </message>
    <message>
        <source>The locked text of %1 has changes that are not saved. To keep them, type the password and press Enter, then save.

Discarding them cannot be undone.</source>
        <translation>Der gesperrte Text von %1 hat ungespeicherte Änderungen. Um sie zu behalten, geben Sie das Passwort ein, drücken Sie die Eingabetaste und speichern Sie dann.

Das Verwerfen kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Discard the changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Keep the text</source>
        <translation>Text behalten</translation>
    </message>
    <message>
        <source>Replace Note?</source>
        <translation>Notiz ersetzen?</translation>
    </message>
    <message>
        <source>The text of %1 did not decrypt cleanly when it was opened (was the password wrong?). Replace the file with the text shown?

The note on disk goes to the trash first.</source>
        <translation>Der Text von %1 ließ sich beim Öffnen nicht sauber entschlüsseln (war das Passwort falsch?). Die Datei durch den angezeigten Text ersetzen?

Die Notiz auf der Platte kommt zuerst in den Papierkorb.</translation>
    </message>
    <message>
        <source>Replace the note</source>
        <translation>Notiz ersetzen</translation>
    </message>
    <message>
        <source>Keep the note</source>
        <translation>Notiz behalten</translation>
    </message>
    <message>
        <source>NYX Files (*.nyx)|*.nyx|TXT Files (*.txt)|*.txt|All  Files (*.*)|*</source>
        <translation>NYX-Dateien (*.nyx)|*.nyx|TXT-Dateien (*.txt)|*.txt|Alle  Dateien (*.*)|*</translation>
    </message>
    <message>
        <source>Open Large Note?</source>
        <translation>Große Notiz öffnen?</translation>
    </message>
    <message>
        <source>%1 is %2 MiB, more than the %3 MiB the window opens without asking. Opening it takes several times that in memory and a while; Escape or Cancel beside the progress stops it, and the text shown now comes back.

nyxpad-cli open prints a large note&apos;s text without holding it on screen.</source>
        <translation>%1 ist %2 MiB groß, mehr als die %3 MiB, die das Fenster ohne Nachfrage öffnet. Das Öffnen braucht ein Mehrfaches davon an Speicher und eine Weile; Escape oder Abbrechen neben dem Fortschritt hält es an, und der jetzt angezeigte Text kehrt zurück.

nyxpad-cli open gibt den Text einer großen Notiz aus, ohne ihn auf dem Bildschirm zu halten.</translation>
    </message>
    <message>
        <source>Open it</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Don&apos;t open it</source>
        <translation>Nicht öffnen</translation>
    </message>
    <message>
        <source>Opening %1 was stopped; the editor keeps its text.</source>
        <translation>Das Öffnen von %1 wurde angehalten; der Editor behält seinen Text.</translation>
    </message>
    <message>
        <source>Wrong Password?</source>
        <translation>Falsches Passwort?</translation>
    </message>
    <message>
        <source>The text of %1 did not decrypt cleanly: the password is probably wrong, and the text shown is not the note&apos;s.

Check the password and open the note again. Saving this text would replace the note.</source>
        <translation>Der Text von %1 ließ sich nicht sauber entschlüsseln: Das Passwort ist wahrscheinlich falsch, und der angezeigte Text ist nicht der der Notiz.

Prüfen Sie das Passwort und öffnen Sie die Notiz erneut. Wird dieser Text gespeichert, ersetzt er die Notiz.</translation>
    </message>
    <message>
        <source>Error with encryption. File not saved</source>
        <translation>Fehler beim Verschlüsseln. Datei nicht gespeichert</translation>
    </message>
    <message>
        <source>File saved as %1</source>
        <translation>Datei gespeichert als %1</translation>
    </message>
    <message>
        <source>Nothing to save</source>
        <translation>Nichts zu speichern</translation>
    </message>
    <message>
        <source>Encrypted File (*.nyx)|*.nyx</source>
        <translation>Verschlüsselte Datei (*.nyx)|*.nyx</translation>
    </message>
</context>
<context>
    <name>nyx::TPassphraseDialog</name>
    <message>
        <source>New Passphrase</source>
        <translation>Neue Passphrase</translation>
    </message>
    <message>
        <source>Write this passphrase down and keep it safe: without it, nothing encrypted with it can be opened again.</source>
        <translation>Schreiben Sie diese Passphrase auf und bewahren Sie sie sicher auf: Ohne sie lässt sich nichts, was damit verschlüsselt wurde, wieder öffnen.</translation>
    </message>
    <message>
        <source>New passphrase</source>
        <translation>Neue Passphrase</translation>
    </message>
    <message>
        <source>Type it from what you wrote down, to be sure it is right. It is used once it matches:</source>
        <translation>Geben Sie sie nach Ihrer Notiz ein, um sicherzugehen, dass sie stimmt. Sie wird verwendet, sobald sie übereinstimmt:</translation>
    </message>
    <message>
        <source>The passphrase, typed</source>
        <translation>Die eingegebene Passphrase</translation>
    </message>
    <message>
        <source>&amp;Use This Passphrase</source>
        <translation>Diese Passphrase &amp;verwenden</translation>
    </message>
    <message>
        <source>It matches.</source>
        <translation>Sie stimmt überein.</translation>
    </message>
    <message>
        <source>Not yet the same as the passphrase above.</source>
        <translation>Noch nicht dieselbe wie die Passphrase oben.</translation>
    </message>
</context>
<context>
    <name>nyx::TPasswordPanel</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>password or passphrase</source>
        <translation>Passwort oder Passphrase</translation>
    </message>
    <message>
        <source>&amp;Password:</source>
        <translation>&amp;Passwort:</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>&amp;Generate</source>
        <translation>&amp;Erzeugen</translation>
    </message>
    <message>
        <source>Fill in a new random passphrase of six words</source>
        <translation>Eine neue zufällige Passphrase aus sechs Wörtern eintragen</translation>
    </message>
    <message>
        <source>Generate a passphrase</source>
        <translation>Eine Passphrase erzeugen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Please enter a password</source>
        <translation>Bitte geben Sie ein Passwort ein</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>Die Passwörter stimmen nicht überein.</translation>
    </message>
</context>
<context>
    <name>nyx::TStrengthMeter</name>
    <message>
        <source>Password strength</source>
        <translation>Passwortstärke</translation>
    </message>
    <message>
        <source>%1: %2 on one graphics card</source>
        <translation>%1: %2 auf einer Grafikkarte</translation>
    </message>
    <message>
        <source>very weak</source>
        <translation>sehr schwach</translation>
    </message>
    <message>
        <source>weak</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>mittel</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>stark</translation>
    </message>
    <message>
        <source>very strong</source>
        <translation>sehr stark</translation>
    </message>
    <message>
        <source>less than a second</source>
        <translation>weniger als eine Sekunde</translation>
    </message>
    <message>
        <source>more than a million years</source>
        <translation>mehr als eine Million Jahre</translation>
    </message>
    <message>
        <source>about %1 year</source>
        <translation>etwa %1 Jahr</translation>
    </message>
    <message>
        <source>about %1 years</source>
        <translation>etwa %1 Jahre</translation>
    </message>
    <message>
        <source>about %1 day</source>
        <translation>etwa %1 Tag</translation>
    </message>
    <message>
        <source>about %1 days</source>
        <translation>etwa %1 Tage</translation>
    </message>
    <message>
        <source>about %1 hour</source>
        <translation>etwa %1 Stunde</translation>
    </message>
    <message>
        <source>about %1 hours</source>
        <translation>etwa %1 Stunden</translation>
    </message>
    <message>
        <source>about %1 minute</source>
        <translation>etwa %1 Minute</translation>
    </message>
    <message>
        <source>about %1 minutes</source>
        <translation>etwa %1 Minuten</translation>
    </message>
    <message>
        <source>about %1 second</source>
        <translation>etwa %1 Sekunde</translation>
    </message>
    <message>
        <source>about %1 seconds</source>
        <translation>etwa %1 Sekunden</translation>
    </message>
</context>
</TS>
