-- The station's days from the first day of the start month to the last day
-- of the stop month (both sent as the month's first day), in date order;
-- DEN_C names the month and year of each day.
--@dataStart varchar(10)
--@dataStop varchar(10)
SELECT Data, TempMin, TempMedie, TempMax,
       CASE CAST(substr(Data, 6, 2) AS INTEGER)
           WHEN 1 THEN 'Ianuarie' WHEN 2 THEN 'Februarie' WHEN 3 THEN 'Martie' WHEN 4 THEN 'Aprilie'
           WHEN 5 THEN 'Mai' WHEN 6 THEN 'Iunie' WHEN 7 THEN 'Iulie' WHEN 8 THEN 'August'
           WHEN 9 THEN 'Septembrie' WHEN 10 THEN 'Octombrie' WHEN 11 THEN 'Noiembrie' ELSE 'Decembrie'
       END || ' ' || substr(Data, 1, 4) AS DEN_C
FROM TemperaturiZilnice
WHERE Data >= @dataStart AND Data < date(@dataStop, '+1 month')
ORDER BY Data;
