<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>nyx</name>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot open folder &quot;%1&quot;. %2</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Could not lock the password&apos;s memory against swapping; it may reach the swap.</source>
        <translation>Der Speicher des Passworts konnte nicht gegen Auslagern gesperrt werden; es kann in den Auslagerungsbereich gelangen.</translation>
    </message>
    <message>
        <source>Cannot flush the files written: %1</source>
        <translation>Die geschriebenen Dateien können nicht auf den Datenträger gebracht werden: %1</translation>
    </message>
    <message>
        <source>Cannot read the size of &quot;%1&quot;. %2</source>
        <translation>Die Größe von „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot examine &quot;%1&quot;. %2</source>
        <translation>„%1“ kann nicht untersucht werden. %2</translation>
    </message>
    <message>
        <source>Cannot follow &quot;%1&quot;. %2</source>
        <translation>Dem Verweis „%1“ kann nicht gefolgt werden. %2</translation>
    </message>
    <message>
        <source>The system&apos;s random source failed: %1</source>
        <translation>Die Zufallsquelle des Systems hat versagt: %1</translation>
    </message>
    <message>
        <source>Cannot rename &quot;%1&quot; to &quot;%2&quot;. %3</source>
        <translation>„%1“ kann nicht in „%2“ umbenannt werden. %3</translation>
    </message>
    <message>
        <source>a copy-on-write file system (%1)</source>
        <translation>einem Copy-on-Write-Dateisystem (%1)</translation>
    </message>
    <message>
        <source>a log-structured file system (%1)</source>
        <translation>einem log-strukturierten Dateisystem (%1)</translation>
    </message>
    <message>
        <source>a memory file system (%1)</source>
        <translation>einem Dateisystem im Arbeitsspeicher (%1)</translation>
    </message>
    <message>
        <source>a network file system (%1)</source>
        <translation>einem Netzwerkdateisystem (%1)</translation>
    </message>
    <message>
        <source>a user-space file system (%1)</source>
        <translation>einem Dateisystem im Benutzerbereich (%1)</translation>
    </message>
    <message>
        <source>a solid-state or flash device</source>
        <translation>einem SSD- oder Flash-Speicher</translation>
    </message>
    <message>
        <source>Cannot link &quot;%1&quot;</source>
        <translation>Für „%1“ kann kein Link angelegt werden</translation>
    </message>
    <message>
        <source>Cannot rename &quot;%1&quot;: no free name</source>
        <translation>„%1“ kann nicht umbenannt werden: kein freier Name</translation>
    </message>
    <message>
        <source>WARNING: Either %1 is not an encrypted file.</source>
        <translation>WARNUNG: Entweder ist %1 keine verschlüsselte Datei</translation>
    </message>
    <message>
        <source>or the wrong password was used.</source>
        <translation>oder es wurde das falsche Passwort verwendet.</translation>
    </message>
    <message>
        <source>%1 has not been decrypted.</source>
        <translation>%1 wurde nicht entschlüsselt.</translation>
    </message>
    <message>
        <source>Skipping decryption of unencrypted file [%1]</source>
        <translation>Unverschlüsselte Datei wird nicht entschlüsselt [%1]</translation>
    </message>
    <message>
        <source>Skipping decryption of encrypted text file [%1]</source>
        <translation>Verschlüsselte Textdatei wird nicht entschlüsselt [%1]</translation>
    </message>
    <message>
        <source>Open this file in the text editor</source>
        <translation>Öffnen Sie diese Datei im Texteditor</translation>
    </message>
    <message>
        <source>Note: Decrypted file already exists.</source>
        <translation>Hinweis: Die entschlüsselte Datei gibt es bereits.</translation>
    </message>
    <message>
        <source>Decrypted file will be renamed to %1</source>
        <translation>Die entschlüsselte Datei erhält den Namen %1</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;. It is a symbolic link; save to the file it points to instead.</source>
        <translation>„%1“ kann nicht gespeichert werden. Es ist eine symbolische Verknüpfung; speichern Sie stattdessen in die Datei, auf die sie zeigt.</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;. It exists and is not an encrypted text file; a note&apos;s name ends in &quot;.nyx&quot; with no other extension before it.</source>
        <translation>„%1“ kann nicht gespeichert werden. Die Datei existiert und ist keine verschlüsselte Textdatei; der Name einer Notiz endet auf „.nyx“ ohne weitere Endung davor.</translation>
    </message>
    <message>
        <source>WARNING: The decrypted text is not valid; the password may be wrong.</source>
        <translation>WARNUNG: Der entschlüsselte Text ist nicht gültig; das Passwort ist möglicherweise falsch.</translation>
    </message>
    <message>
        <source>Note: File names will have no indication of their contents, including whether they are encrypted or not.</source>
        <translation>Hinweis: Dateinamen lassen nichts mehr von ihrem Inhalt erkennen, auch nicht, ob die Dateien verschlüsselt sind.</translation>
    </message>
    <message>
        <source>Take care not to encrypt files more than once.</source>
        <translation>Achten Sie darauf, Dateien nicht mehrfach zu verschlüsseln.</translation>
    </message>
    <message>
        <source>Error: [%1] has %2 other name (a hard link) that would be destroyed with it; it was not %3.</source>
        <translation>Fehler: [%1] hat %2 weiteren Namen (einen harten Link), der mit zerstört würde; die Datei wurde nicht %3.</translation>
    </message>
    <message>
        <source>Error: [%1] has %2 other names (hard links) that would be destroyed with it; it was not %3.</source>
        <translation>Fehler: [%1] hat %2 weitere Namen (harte Links), die mit zerstört würden; die Datei wurde nicht %3.</translation>
    </message>
    <message>
        <source>Error: [%1] cannot be examined: %2</source>
        <translation>Fehler: [%1] kann nicht untersucht werden: %2</translation>
    </message>
    <message>
        <source>Error: the folder of [%1] was moved or replaced after it was looked at; [%1] was left as it is and not %2.</source>
        <translation>Fehler: Der Ordner von [%1] wurde nach der Prüfung verschoben oder ersetzt; [%1] blieb unverändert und wurde nicht %2.</translation>
    </message>
    <message>
        <source>Error: [%1] could not be removed: %2</source>
        <translation>Fehler: [%1] konnte nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>Error: [%1] is a symbolic link and was not deleted.</source>
        <translation>Fehler: [%1] ist eine symbolische Verknüpfung und wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Error: [%1] is not a regular file and was not deleted.</source>
        <translation>Fehler: [%1] ist keine gewöhnliche Datei und wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Deleted empty file %1</source>
        <translation>Leere Datei %1 gelöscht</translation>
    </message>
    <message>
        <source>Error: [%1] changed after it was looked at; it was kept as it is and not deleted.</source>
        <translation>Fehler: [%1] hat sich nach der Prüfung geändert; die Datei blieb unverändert und wurde nicht gelöscht.</translation>
    </message>
    <message>
        <source>Error: [%1] could not be overwritten and was not deleted: %2</source>
        <translation>Fehler: [%1] konnte nicht überschrieben werden und wurde nicht gelöscht: %2</translation>
    </message>
    <message>
        <source>WARNING: [%1] does not decrypt to a %2 file; it is decrypted all the same, as asked.</source>
        <translation>WARNUNG: [%1] ergibt entschlüsselt keine %2-Datei; die Datei wird wie gewünscht trotzdem entschlüsselt.</translation>
    </message>
    <message>
        <source>WARNING: [%1] does not decrypt to a %2 file; the password is probably wrong.</source>
        <translation>WARNUNG: [%1] ergibt entschlüsselt keine %2-Datei; das Passwort ist wahrscheinlich falsch.</translation>
    </message>
    <message>
        <source>[%1] has not been decrypted.</source>
        <translation>[%1] wurde nicht entschlüsselt.</translation>
    </message>
    <message>
        <source>data of no known type</source>
        <translation>Daten keines bekannten Typs</translation>
    </message>
    <message>
        <source>Error: [%1] is too short to be a note.</source>
        <translation>Fehler: [%1] ist zu kurz für eine Notiz.</translation>
    </message>
    <message>
        <source>WARNING: [%1] does not open with this password: its text is not valid.</source>
        <translation>WARNUNG: [%1] lässt sich mit diesem Passwort nicht öffnen: Der Text ist nicht gültig.</translation>
    </message>
    <message>
        <source>[%1] opens with this password (a note).</source>
        <translation>[%1] lässt sich mit diesem Passwort öffnen (eine Notiz).</translation>
    </message>
    <message>
        <source>Error: [%1] is empty.</source>
        <translation>Fehler: [%1] ist leer.</translation>
    </message>
    <message>
        <source>WARNING: [%1] does not open with this password: its hidden name does not match.</source>
        <translation>WARNUNG: [%1] lässt sich mit diesem Passwort nicht öffnen: Der verborgene Name passt nicht.</translation>
    </message>
    <message>
        <source>Error: [%1] is too short to be an encrypted file.</source>
        <translation>Fehler: [%1] ist zu kurz für eine verschlüsselte Datei.</translation>
    </message>
    <message>
        <source>[%1] opens with this password (its hidden name is [%2]).</source>
        <translation>[%1] lässt sich mit diesem Passwort öffnen (der verborgene Name ist [%2]).</translation>
    </message>
    <message>
        <source>[%1] opens with this password (its name trailer matches).</source>
        <translation>[%1] lässt sich mit diesem Passwort öffnen (der angehängte Name passt).</translation>
    </message>
    <message>
        <source>[%1] opens with this password (%2).</source>
        <translation>[%1] lässt sich mit diesem Passwort öffnen (%2).</translation>
    </message>
    <message>
        <source>WARNING: [%1] does not open with this password: it decrypts to %2, not to a %3 file.</source>
        <translation>WARNUNG: [%1] lässt sich mit diesem Passwort nicht öffnen: Entschlüsselt ergibt sich %2, keine %3-Datei.</translation>
    </message>
    <message>
        <source>WARNING: [%1] probably does not open with this password: it decrypts to %2, not to text.</source>
        <translation>WARNUNG: [%1] lässt sich mit diesem Passwort wahrscheinlich nicht öffnen: Entschlüsselt ergibt sich %2, kein Text.</translation>
    </message>
    <message>
        <source>Note: [%1] cannot be told: it decrypts to %2, as it would under any password.</source>
        <translation>Hinweis: Bei [%1] lässt sich das nicht sagen: Entschlüsselt ergibt sich %2, wie unter jedem Passwort.</translation>
    </message>
    <message>
        <source>Error: [%1] is not a file.</source>
        <translation>Fehler: [%1] ist keine Datei.</translation>
    </message>
    <message>
        <source>Error: [%1] could not be read: %2</source>
        <translation>Fehler: [%1] konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Error: [%1] is not an encrypted file (give --hide-names for hidden names).</source>
        <translation>Fehler: [%1] ist keine verschlüsselte Datei (für verborgene Namen --hide-names angeben).</translation>
    </message>
    <message>
        <source>Error: [%1] is not an encrypted file.</source>
        <translation>Fehler: [%1] ist keine verschlüsselte Datei.</translation>
    </message>
    <message>
        <source>%1 open</source>
        <translation>%1 lassen sich öffnen</translation>
    </message>
    <message>
        <source>%1 wrong</source>
        <translation>%1 falsch</translation>
    </message>
    <message>
        <source>%1 cannot be told</source>
        <translation>%1 nicht feststellbar</translation>
    </message>
    <message>
        <source>%1 refused</source>
        <translation>%1 abgelehnt</translation>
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
    <message>
        <source>less than a second</source>
        <translation>weniger als eine Sekunde</translation>
    </message>
    <message>
        <source>more than a million years</source>
        <translation>mehr als eine Million Jahre</translation>
    </message>
    <message>
        <source>WARNING: weak password: it could be guessed in %1 on one graphics card. Hidden names let a password be tried very fast (one hash, no iterations); use a long passphrase with them.</source>
        <translation>WARNUNG: schwaches Passwort: Eine einzige Grafikkarte bräuchte zum Erraten %1. Verborgene Namen lassen ein Passwort sehr schnell durchprobieren (ein Hash, keine Iterationen); verwenden Sie mit ihnen eine lange Passphrase.</translation>
    </message>
    <message>
        <source>WARNING: weak password: it could be guessed in %1 on one graphics card.</source>
        <translation>WARNUNG: schwaches Passwort: Eine einzige Grafikkarte bräuchte zum Erraten %1.</translation>
    </message>
    <message>
        <source>The operation was stopped.</source>
        <translation>Der Vorgang wurde angehalten.</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Schreibfehler</translation>
    </message>
    <message>
        <source>Error: [%1] holds the password in use; it was not %2.</source>
        <translation>Fehler: [%1] enthält das verwendete Passwort; die Datei wurde nicht %2.</translation>
    </message>
    <message>
        <source>Error: [%1] could not be %2: %3</source>
        <translation>Fehler: [%1] konnte nicht %2 werden: %3</translation>
    </message>
    <message>
        <source>Stopped: %1 files were left as they were: %2</source>
        <translation>Angehalten: %1 Dateien blieben, wie sie waren: %2</translation>
    </message>
    <message>
        <source>Error: The batch ended: %1</source>
        <translation>Fehler: Der Durchlauf wurde beendet: %1</translation>
    </message>
    <message>
        <source>Not processed: %1</source>
        <translation>Nicht bearbeitet: %1</translation>
    </message>
    <message>
        <source>Note: The file system of [%1] keeps no permission bits; the new files there have its own.</source>
        <translation>Hinweis: Das Dateisystem von [%1] speichert keine Zugriffsrechte; die neuen Dateien dort haben die des Dateisystems.</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 not processed</source>
        <translation>%1 nicht bearbeitet</translation>
    </message>
    <message>
        <source>Passing over [%1]: its name is that of a partial file</source>
        <translation>[%1] wird übergangen: Der Name ist der einer unvollständigen Datei</translation>
    </message>
    <message>
        <source>Removed [%1], a partial file left by an interrupted run</source>
        <translation>[%1] entfernt, eine unvollständige Datei eines unterbrochenen Durchlaufs</translation>
    </message>
    <message>
        <source>Passing over [%1], a partial file another run is writing</source>
        <translation>[%1] wird übergangen, eine unvollständige Datei, die ein anderer Durchlauf schreibt</translation>
    </message>
    <message>
        <source>encrypted</source>
        <translation>verschlüsselt</translation>
    </message>
    <message>
        <source>already encrypted</source>
        <translation>bereits verschlüsselt</translation>
    </message>
    <message>
        <source>%1 encrypted</source>
        <translation>%1 verschlüsselt</translation>
    </message>
    <message>
        <source>%1 already encrypted</source>
        <translation>%1 bereits verschlüsselt</translation>
    </message>
    <message>
        <source>decrypted</source>
        <translation>entschlüsselt</translation>
    </message>
    <message>
        <source>not encrypted</source>
        <translation>nicht verschlüsselt</translation>
    </message>
    <message>
        <source>%1 decrypted</source>
        <translation>%1 entschlüsselt</translation>
    </message>
    <message>
        <source>%1 not encrypted</source>
        <translation>%1 nicht verschlüsselt</translation>
    </message>
    <message>
        <source>%1 deleted</source>
        <translation>%1 gelöscht</translation>
    </message>
    <message>
        <source>%1 files deleted</source>
        <translation>%1 Dateien gelöscht</translation>
    </message>
    <message>
        <source>Error: [%1] is not a regular file and was not decrypted.</source>
        <translation>Fehler: [%1] ist keine gewöhnliche Datei und wurde nicht entschlüsselt.</translation>
    </message>
    <message>
        <source>Note: Skipping empty file. [%1]</source>
        <translation>Hinweis: Leere Datei wird übersprungen. [%1]</translation>
    </message>
    <message>
        <source>Error: %1 appears to be locked or not readable</source>
        <translation>Fehler: %1 scheint gesperrt oder nicht lesbar zu sein</translation>
    </message>
    <message>
        <source>Error: [%1] is too short to be an encrypted file; it has not been decrypted.</source>
        <translation>Fehler: [%1] ist zu kurz für eine verschlüsselte Datei; die Datei wurde nicht entschlüsselt.</translation>
    </message>
    <message>
        <source>Note: [%1] is the decrypted file of [%2], left by an interrupted run; the container goes to the trash now.</source>
        <translation>Hinweis: [%1] ist die entschlüsselte Datei von [%2], übrig von einem unterbrochenen Durchlauf; der Container kommt jetzt in den Papierkorb.</translation>
    </message>
    <message>
        <source>Decrypting %1</source>
        <translation>Entschlüssele %1</translation>
    </message>
    <message>
        <source>Error: Unable to decrypt - %1 </source>
        <translation>Fehler: Entschlüsseln nicht möglich - %1 </translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Error: [%1] is a symbolic link and was not encrypted; name the file it points to instead.</source>
        <translation>Fehler: [%1] ist eine symbolische Verknüpfung und wurde nicht verschlüsselt; nennen Sie stattdessen die Datei, auf die sie zeigt.</translation>
    </message>
    <message>
        <source>Error: [%1] is not a regular file and was not encrypted.</source>
        <translation>Fehler: [%1] ist keine gewöhnliche Datei und wurde nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Skipping encryption of empty file - &quot;%1&quot;</source>
        <translation>Leere Datei wird nicht verschlüsselt - „%1“</translation>
    </message>
    <message>
        <source>Skipping encryption of %1 (a hidden name: it is encrypted already)</source>
        <translation>%1 wird nicht verschlüsselt (ein verborgener Name: die Datei ist bereits verschlüsselt)</translation>
    </message>
    <message>
        <source>Skipping encryption of %1 (its name ends in .nyx: it is encrypted already)</source>
        <translation>%1 wird nicht verschlüsselt (der Name endet auf .nyx: die Datei ist bereits verschlüsselt)</translation>
    </message>
    <message>
        <source>Error: [%1] already exists; [%2] was not encrypted.</source>
        <translation>Fehler: [%1] gibt es bereits; [%2] wurde nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Note: [%1] is the complete container of [%2], left by an interrupted run; the source is removed now.</source>
        <translation>Hinweis: [%1] ist der vollständige Container von [%2], übrig von einem unterbrochenen Durchlauf; die Quelle wird jetzt entfernt.</translation>
    </message>
    <message>
        <source>Error: [%1] changed while it was being encrypted; it was kept as it is and not encrypted.</source>
        <translation>Fehler: [%1] hat sich während des Verschlüsselns geändert; die Datei blieb unverändert und wurde nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Encrypting %1 [%2]</source>
        <translation>Verschlüssele %1 [%2]</translation>
    </message>
    <message>
        <source>Error: Unable to encrypt - %1 </source>
        <translation>Fehler: Verschlüsseln nicht möglich - %1 </translation>
    </message>
    <message>
        <source>WARNING: [%1] lies on %2, where overwriting may leave the old content on the device. Use full-disk encryption to protect such data.</source>
        <translation>WARNUNG: [%1] liegt auf %2, wo Überschreiben den alten Inhalt auf dem Gerät lassen kann. Schützen Sie solche Daten mit einer Verschlüsselung des ganzen Datenträgers.</translation>
    </message>
    <message>
        <source>Note: [%1] was replaced while it was decrypted; what is there now was left as it is.</source>
        <translation>Hinweis: [%1] wurde während des Entschlüsselns ersetzt; was jetzt dort liegt, blieb unverändert.</translation>
    </message>
    <message>
        <source>Note: [%1] could not be moved to the trash and was kept.</source>
        <translation>Hinweis: [%1] konnte nicht in den Papierkorb verschoben werden und wurde behalten.</translation>
    </message>
    <message>
        <source>Finished Decrypting %1</source>
        <translation>Entschlüsseln beendet: %1</translation>
    </message>
    <message>
        <source>Error: [%1] could not be encrypted: %2</source>
        <translation>Fehler: [%1] konnte nicht verschlüsselt werden: %2</translation>
    </message>
    <message>
        <source>Error: could not overwrite [%1] after removing it: %2</source>
        <translation>Fehler: [%1] konnte nach dem Entfernen nicht überschrieben werden: %2</translation>
    </message>
    <message>
        <source>Note: The name of [%1] is longer than %2 bytes and cannot be hidden; it stays visible.</source>
        <translation>Hinweis: Der Name von [%1] ist länger als %2 Bytes und kann nicht verborgen werden; er bleibt sichtbar.</translation>
    </message>
    <message>
        <source>Note: [%1] is 4 GB or larger; the Windows edition cannot decrypt files of 4 GB or more.</source>
        <translation>Hinweis: [%1] ist 4 GB groß oder größer; die Windows-Ausgabe kann Dateien ab 4 GB nicht entschlüsseln.</translation>
    </message>
    <message>
        <source>Error: can not remove original file. It may be locked by another process</source>
        <translation>Fehler: Die Originaldatei kann nicht entfernt werden. Vielleicht ist sie von einem anderen Prozess gesperrt</translation>
    </message>
    <message>
        <source>The note &quot;%1&quot; could not be kept in the trash before being replaced, so it was left as it was; nothing was saved.</source>
        <translation>Die Notiz „%1“ konnte vor dem Ersetzen nicht im Papierkorb aufbewahrt werden und blieb daher, wie sie war; nichts wurde gespeichert.</translation>
    </message>
    <message>
        <source>Cannot create a file in &quot;%1&quot;. %2</source>
        <translation>In „%1“ kann keine Datei angelegt werden. %2</translation>
    </message>
    <message>
        <source>Cannot set the permissions of &quot;%1&quot;. %2</source>
        <translation>Die Zugriffsrechte von „%1“ können nicht gesetzt werden. %2</translation>
    </message>
    <message>
        <source>Cannot replace &quot;%1&quot;. %2</source>
        <translation>„%1“ kann nicht ersetzt werden. %2</translation>
    </message>
    <message>
        <source>Error: [%1] was overwritten but could not be renamed: %2</source>
        <translation>Fehler: [%1] wurde überschrieben, konnte aber nicht umbenannt werden: %2</translation>
    </message>
    <message>
        <source>Securely Deleted %1</source>
        <translation>Sicher gelöscht: %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. It is not a regular file.</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. Sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>Seek error on &quot;%1&quot;. %2</source>
        <translation>Positionierfehler in „%1“. %2</translation>
    </message>
    <message>
        <source>Cannot read the state of &quot;%1&quot;. %2</source>
        <translation>Der Zustand von „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Invalid stream position</source>
        <translation>Ungültige Position im Datenstrom</translation>
    </message>
    <message>
        <source>Invalid stream size</source>
        <translation>Ungültige Größe des Datenstroms</translation>
    </message>
</context>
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
        <source>Disclaimer:
This program is not warranted to do anything in particular. Its authors accept no liability for any loss of data. You use it at your own risk; test and audit it to your own standards before you trust it with anything that matters.

Warranty:
The program is provided as is, without warranties of any kind, express or implied. The whole risk as to its quality and performance is yours. In no event are its authors liable for damages of any kind arising from its use or from the inability to use it.

The Nyxpad L developers disclaim every warranty for this software, including the warranties of merchantability and of fitness for a particular purpose. Nyxpad L is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version (GPL-3.0-or-later).</source>
        <translation>Haftungsausschluss:
Dieses Programm leistet keine Gewähr dafür, irgendetwas Bestimmtes zu tun. Seine Autoren übernehmen keine Haftung für Datenverluste. Sie benutzen es auf eigenes Risiko; prüfen und begutachten Sie es nach Ihren eigenen Maßstäben, bevor Sie ihm etwas Wichtiges anvertrauen.

Gewährleistung:
Das Programm wird so bereitgestellt, wie es ist, ohne ausdrückliche oder stillschweigende Gewährleistung jeder Art. Das gesamte Risiko für seine Qualität und Leistung tragen Sie. In keinem Fall haften seine Autoren für Schäden jeder Art, die aus seiner Benutzung oder der Unmöglichkeit seiner Benutzung entstehen.

Die Entwickler von Nyxpad L schließen jede Gewährleistung für diese Software aus, einschließlich der Gewährleistung der Marktgängigkeit und der Eignung für einen bestimmten Zweck. Nyxpad L ist freie Software: Sie können sie unter den Bedingungen der GNU General Public License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder gemäß Version 3 der Lizenz oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later).</translation>
    </message>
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
    <message>
        <source>%1 (with hidden names)</source>
        <translation>%1 (mit verborgenen Namen)</translation>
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
</context>
</TS>
