-- Makes a month's folder of dBase files reachable as a linked server of that
-- name (Ian2024...asoc). Answers one row: 'EXIST' when the name was already
-- there, 'CREATE' when it was made now, 'ERROR' when the folder cannot be
-- found. The folder is the path as the server sees it; a last part that
-- names no folder is passed over.
--@NumeLinkServer varchar(128)
--@PathLinkDatabase varchar(255)
INSERT INTO LinkedServers(Name, Provider, DataSource)
SELECT @NumeLinkServer, 'dBASE', kalvor_dbase_folder(@PathLinkDatabase)
WHERE trim(@NumeLinkServer) <> ''
  AND NOT EXISTS (SELECT 1 FROM LinkedServers WHERE Name = @NumeLinkServer)
  AND kalvor_dbase_folder(@PathLinkDatabase) IS NOT NULL;
SELECT CASE
    WHEN changes() > 0 THEN 'CREATE'
    WHEN EXISTS (SELECT 1 FROM LinkedServers WHERE Name = @NumeLinkServer) THEN 'EXIST'
    ELSE 'ERROR'
END AS Rezultat;
